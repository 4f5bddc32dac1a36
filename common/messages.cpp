// Choosing a message's language and putting its fields in place.
#include "messages.hpp"

#include "shift_jis.hpp"

namespace {

bool languageChosen = false;
Language chosenLanguage = Language::japanese;

// Why a file or folder was refused where no call failed, in English.
const char* refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::protectedFile:
        return "it is one of the run's own inputs or logs";
    case Refusal::notPlainFile:
        return "something other than a plain file is there";
    case Refusal::severalLinks:
        return "the file there has other hard links";
    case Refusal::readOnlyFile:
        return "the file there is read-only";
    case Refusal::folderIsLink:
        return "it exists as a link, which the archive's owner may have aimed anywhere; -d DIR writes through one";
    case Refusal::noFolderOfItsOwn:
        return "the name names no folder of its own; -d DIR names one";
    case Refusal::leavesFolder:
        return "it would leave the folder";
    case Refusal::deviceName:
        return "Windows keeps it for a device";
    case Refusal::nameNotAllowed:
        return "Windows cannot make a file of that name";
    case Refusal::emptyName:
        return "the name is empty";
    case Refusal::none:
    case Refusal::readOnlyMedium:
        break;
    }
    return "";
}

}  // namespace

Language runLanguage()
{
    if (!languageChosen) {
        chosenLanguage = userMessageLanguage();
        languageChosen = true;
    }
    return chosenLanguage;
}

const char* chosenText(const MessageText& message)
{
    return runLanguage() == Language::japanese ? message.japanese : message.english;
}

MessageField numberField(long long number)
{
    return {std::to_string(number), TextOrigin::commandLine};
}

std::vector<MessageField> filledText(const char* text, const std::vector<MessageField>& fields)
{
    std::vector<MessageField> pieces;
    std::string literal;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; bytes[i] != '\0'; ++i) {
        if (isShiftJisLeadByte(bytes[i]) && isShiftJisTrailByte(bytes[i + 1])) {
            literal += text[i];
            literal += text[++i];
            continue;
        }
        const bool field = bytes[i] == '{' && bytes[i + 1] >= '1' && bytes[i + 1] <= '9' && bytes[i + 2] == '}';
        const std::size_t index = field ? static_cast<std::size_t>(bytes[i + 1] - '1') : 0;
        if (!field || index >= fields.size()) {
            literal += text[i];
            continue;
        }
        if (!literal.empty())
            pieces.push_back({literal, TextOrigin::shiftJis});
        literal.clear();
        pieces.push_back(fields[index]);
        i += 2;
    }
    if (!literal.empty())
        pieces.push_back({literal, TextOrigin::shiftJis});
    return pieces;
}

std::string joinedText(const std::vector<MessageField>& pieces)
{
    std::string text;
    for (const MessageField& piece : pieces)
        text += piece.text;
    return text;
}

void NamedMembers::add(std::string_view name)
{
    if (count_ < namesShown) {
        if (count_ > 0)
            names_ += ", ";
        names_ += name;
    }
    ++count_;
}

MessageField NamedMembers::listField() const
{
    MessageField field = {names_, origin_};
    if (count_ <= namesShown)
        return field;
    // The words after the tenth name are Shift_JIS in Japanese: in a list
    // of paths they take the form the command line's words have.
    const std::string more = joinedText(filledText(chosenText(message::moreNames), {numberField(count_ - namesShown)}));
    std::string shown;
    if (origin_ == TextOrigin::commandLine)
        fileNameAsTyped(more.c_str(), shown);
    else
        shown = more;
    field.text += " " + shown;
    return field;
}

MessageField countField(int count, const EnglishNoun& noun)
{
    return {std::to_string(count) + " " + (count == 1 ? noun.singular : noun.plural), TextOrigin::commandLine};
}

std::string failureReasonText(const FailureReason& reason)
{
    if (reason.refusal == Refusal::none)
        return systemErrorText(reason.systemError);
    if (reason.refusal == Refusal::readOnlyMedium)
        return systemErrorText(reason.systemError) + "; -d DIR writes elsewhere";
    return refusalText(reason.refusal);
}
