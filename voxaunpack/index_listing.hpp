// The lines that show an index: its header line and a member's listing
// line, as voxaunpack prints them and voxapack prints them for what it made.
#pragma once

#include "index_format.hpp"

// "DATA TYPE:TEXT  FILES:COUNT" and its line end.
void printIndexHeader(const IndexHeader& header);

// The member's listing line without its line end: name, size in
// hexadecimal, the stored date and time, offset in hexadecimal.
void printMemberListing(const DecodedMember& member);
