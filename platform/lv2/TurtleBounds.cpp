/*
 * Decides whether a Turtle file may go to lilv by scanning its text once and comparing the counts
 * with fixed limits. A path given to admits goes to refusal, which checks the size on disk, reads
 * the file whole, has measure scan the text and turns the resulting Shape into a reason. An empty
 * reason means the file is admitted. The scan builds no tree and does not recurse: it keeps an
 * offset, a depth and one flag per open level, so deep nesting cannot exhaust its own stack.
 */
#include "platform/lv2/TurtleBounds.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/SystemLog.h"

namespace tessarel {

namespace {

bool turtleIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool turtleIsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of a valid escape after a backslash in a string ("\n", "\u00e9"),
// 0 when it is none: the parser gives up the statement there and reads on
// from the next line.
std::size_t turtleEscapeLength(std::string_view text, std::size_t at)
{
    // A backslash can be the last byte of the text, so the offset may equal its size here.
    if (at >= text.size())
        return 0;
    switch (text[at]) {
    case 't': case 'b': case 'n': case 'r': case 'f': case '"': case '\'': case '\\':
        return 1;
    case 'u':
    case 'U': {
        const std::size_t digits = text[at] == 'u' ? 4 : 8;
        for (std::size_t index = 1; index <= digits; ++index)
            if (at + index >= text.size() || !turtleIsHex(text[at + index]))
                return 0;
        return digits + 1;
    }
    default:
        return 0;
    }
}

// A predicate naming a port: a prefixed name "…:port" or an IRI "<…#port>".
bool turtleNamesPort(std::string_view token)
{
    // An IRI arrives here without its angle brackets. The prefix is not looked at, so lv2:port and
    // ex:port both match.
    return token.ends_with(":port") || token.ends_with("#port");
}

}  // namespace

TurtleBounds::Shape TurtleBounds::measure(std::string_view text)
{
    Shape shape;
    shape.bytes = text.size();
    shape.nul = text.find('\0') != std::string_view::npos;
    shape.brackets = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == '[' || c == '('; }));
    // The scan follows how lilv's parser reads: strings, IRIs and comments
    // hold no structure, and where the parser meets an error it drops the
    // rest of the line and reads on from the next.
    enum class Mode { code, skipLine };
    Mode mode = Mode::code;
    // portObjects holds depth + 1 entries. The first stands for the top level and is never popped,
    // so back() stays valid even after stray closing brackets.
    std::size_t depth = 0;
    // For each open level: whether its objects are ports (after a port predicate).
    std::vector<bool> portObjects(1, false);
    const std::size_t size = text.size();
    std::size_t at = 0;
    const auto failLine = [&] { mode = Mode::skipLine; };
    while (at < size) {
        const char c = text[at];
        if (mode == Mode::skipLine) {
            if (c == '\n') {
                // The newline is not consumed here: it falls through to the switch, which steps
                // over it as a space. A lone carriage return does not end the skipping.
                mode = Mode::code;
            } else {
                ++at;
                continue;
            }
        }
        switch (c) {
        case '#':
            while (at < size && text[at] != '\n' && text[at] != '\r')
                ++at;
            continue;
        case '[':
        case '(':
            ++depth;
            shape.depth = std::max(shape.depth, depth);
            portObjects.push_back(false);
            ++at;
            continue;
        case ']':
        case ')':
            // The last triple of a blank node or the rest of a collection ends here.
            ++shape.statements;
            if (depth > 0) {
                --depth;
                // Popping uncovers the outer level's flag, so a comma after the bracket still
                // counts as one more port of the outer list.
                portObjects.pop_back();
            }
            ++at;
            continue;
        case ';':
            ++shape.statements;
            portObjects.back() = false;
            ++at;
            continue;
        case ',':
            ++shape.statements;
            // The predicate counted the first object, and each comma adds one. "lv2:port [ a x ; b
            // y ] , [ a z ] ." gives 2 ports, 5 statements and a depth of 1.
            if (portObjects.back())
                ++shape.ports;
            ++at;
            continue;
        case '.':
            // The end of a statement, not the point of a number or a name's dot.
            if (at + 1 >= size || turtleIsSpace(text[at + 1]) || text[at + 1] == '#') {
                ++shape.statements;
                portObjects.back() = false;
            }
            ++at;
            continue;
        case '<': {
            const std::size_t start = at++;
            bool failed = false;
            while (at < size) {
                const char inside = text[at];
                // A space or control byte ends the IRI without an error: the scan goes on from
                // that byte in code mode and counts no port.
                if (inside == '>' || static_cast<unsigned char>(inside) <= 0x20)
                    break;
                if (inside == '"' || inside == '<' || inside == '^' || inside == '`' || inside == '{' || inside == '|'
                    || inside == '}') {
                    failed = true;
                    break;
                }
                if (inside == '\\') {
                    const std::size_t escape = turtleEscapeLength(text, at + 1);
                    if (escape < 5) {
                        failed = true;
                        break;
                    }
                    // This lands on the last hex digit, and the increment below steps past it.
                    at += escape;
                }
                ++at;
            }
            if (failed) {
                failLine();
                continue;
            }
            if (at < size && text[at] == '>' && turtleNamesPort(text.substr(start + 1, at - start - 1))) {
                portObjects.back() = true;
                ++shape.ports;
            }
            if (at < size && text[at] == '>')
                ++at;
            continue;
        }
        case '"':
        case '\'': {
            const bool longString = at + 2 < size && text[at + 1] == c && text[at + 2] == c;
            // Two quotes without a third are an empty string. Taken as an opening quote alone, the
            // first would be closed by the second only through the loop below.
            if (!longString && at + 1 < size && text[at + 1] == c) {
                at += 2;  // ""
                continue;
            }
            at += longString ? 3 : 1;
            bool closed = false;
            while (at < size && !closed) {
                const char inside = text[at];
                if (inside == '\\') {
                    const std::size_t escape = turtleEscapeLength(text, at + 1);
                    if (escape == 0)
                        break;
                    at += escape + 1;
                } else if (!longString && (inside == '\n' || inside == '\r')) {
                    // The offset stays on the line break, so after a newline the skipping ends at
                    // once and the next line is read as code.
                    break;
                } else if (inside == c && (!longString || (at + 2 < size && text[at + 1] == c && text[at + 2] == c))) {
                    at += longString ? 3 : 1;
                    closed = true;
                } else if (inside == c) {
                    // A quote in a long string takes the next byte with it, whatever it is.
                    if (at + 1 < size && (text[at + 1] == '[' || text[at + 1] == '('))
                        ++shape.stringBrackets;
                    // When the quote is the last byte this goes one past the end, which is why the
                    // loops test for less than size and not for equality.
                    at += 2;
                } else {
                    if (inside == '[' || inside == '(')
                        ++shape.stringBrackets;
                    ++at;
                }
            }
            if (!closed)
                failLine();
            continue;
        }
        default: {
            if (turtleIsSpace(c)) {
                ++at;
                continue;
            }
            // A name, number or keyword: up to a space or a character that ends it.
            const std::size_t start = at;
            // A dot inside a token belongs to it, as in 1.5 or ex:a.b, while the dot of "ex:a. "
            // is left for the switch to count as a statement's end.
            while (at < size && !turtleIsSpace(text[at]) && text[at] != '[' && text[at] != ']' && text[at] != '('
                && text[at] != ')' && text[at] != ';' && text[at] != ',' && text[at] != '"' && text[at] != '\''
                && text[at] != '<' && text[at] != '#' && text[at] != '\0') {
                if (text[at] == '.' && (at + 1 >= size || turtleIsSpace(text[at + 1]) || text[at + 1] == '#'))
                    break;
                // An escaped character of a name ("ex:a\#b", "ex:a\(b") belongs to it.
                if (text[at] == '\\' && at + 1 < size)
                    ++at;
                ++at;
            }
            if (at == start) {
                ++at;  // a NUL byte
                continue;
            }
            if (turtleNamesPort(text.substr(start, at - start))) {
                portObjects.back() = true;
                ++shape.ports;
            }
            continue;
        }
        }
    }
    return shape;
}

// Reports the first bound exceeded, in the order tested. A value equal to its bound passes: depth
// 32 is admitted, and depth 40 gives "it nests 40 (at most 32) levels deep".
std::string TurtleBounds::refusal(const Shape& shape)
{
    const auto over = [](const char* what, std::size_t found, std::size_t bound) {
        return what + std::to_string(found) + " (at most " + std::to_string(bound) + ")";
    };
    if (shape.bytes > maxBytes)
        return over("its size is ", shape.bytes, maxBytes);
    if (shape.nul)
        return "it holds a NUL byte";
    if (shape.depth > maxDepth)
        return over("it nests ", shape.depth, maxDepth) + " levels deep";
    if (shape.brackets > maxBrackets)
        return over("it opens brackets ", shape.brackets, maxBrackets) + " times";
    if (shape.stringBrackets > maxStringBrackets)
        return over("its strings open brackets ", shape.stringBrackets, maxStringBrackets) + " times";
    if (shape.ports > maxPorts)
        return over("it lists ports ", shape.ports, maxPorts) + " times";
    if (shape.statements > maxStatements)
        return over("it makes statements ", shape.statements, maxStatements) + " times";
    return {};
}

std::string TurtleBounds::refusal(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return "it cannot be read: " + error.message();
    // Tested before reading, so an oversized file is never loaded into memory. A Shape with
    // nothing but its size filled in is enough to get the usual wording.
    if (size > maxBytes) {
        Shape shape;
        shape.bytes = size;
        return refusal(shape);
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(size, '\0');
    // A file that shrank after its size was taken makes the read come up short and is refused
    // here.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
        return "it cannot be read";
    // Bytes beyond the size taken earlier would go unmeasured, so the file must end exactly where
    // the read stopped.
    if (in.peek() != std::ifstream::traits_type::eof())
        return "it grows while it is read";
    return refusal(measure(text));
}

bool TurtleBounds::admits(const std::filesystem::path& file)
{
    const std::string why = refusal(file);
    if (why.empty())
        return true;
    systemLog("LV2: " + file.string() + " is not loaded: " + why + "\n");
    return false;
}

}  // namespace tessarel
