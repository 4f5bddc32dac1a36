// How one fuzz input carries both files of a VOXA archive: the index file,
// a marker, then the data file. Without the marker there is no data file.
#pragma once

#include <optional>
#include <string_view>

constexpr std::string_view dataFileMarker = "--VXA--";

struct ArchiveInput {
    std::string_view index;
    std::optional<std::string_view> data;
};

inline ArchiveInput splitArchiveInput(std::string_view input)
{
    const std::size_t marker = input.find(dataFileMarker);
    if (marker == std::string_view::npos)
        return {input, std::nullopt};
    return {input.substr(0, marker), input.substr(marker + dataFileMarker.size())};
}
