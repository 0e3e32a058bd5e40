/*
 * Turns scenario text into a list of commands and prints commands, expectations and targets back
 * in the same language. A script is cut into lines, each line into tokens, and the first run of
 * unspaced tokens picks a row in the command table, whose handler reads the arguments by moving a
 * cursor over the line. Commands that state a condition go on to a second table of expectation
 * kinds, which can nest through "not". A line keeps one error message, and a single bad line
 * empties the command list of the whole script. The two tables also supply the names used for
 * printing, so parsing and printing have to change together.
 */
#include "app/scenario_script.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log.h"

namespace hs::scenario {
namespace {

// ---------------------------------------------------------------- characters

constexpr std::string_view kPunct = ".[]()/#=";

// The newline is missing because lines are already split at it. The carriage return counts as
// blank, so trim drops the one that a CRLF file leaves at the end of a line.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_punct(char c) { return kPunct.find(c) != std::string_view::npos; }
// Everything that is not blank, a quote or punctuation belongs to a word, including digits, '-',
// '+' and bytes above 0x7f. So `Door-2` and names in other alphabets are one word without quotes.
bool is_word_char(char c) { return !is_blank(c) && c != '"' && !is_punct(c); }
// A run that starts like a number takes all of these, so `1.2.3`, `1e3` and
// `2024-02-29` come out whole and can be reported (or read as a date) as one.
bool is_numberish_char(char c) {
    // Taking '+' and '-' inside the run keeps `1e-3` in one piece. The point is taken here too,
    // although elsewhere it is a punctuation token of its own.
    return is_digit(c) || is_alpha(c) || c == '_' || c == '.' || c == '+' || c == '-';
}

// The result is a view into the caller's text, so that text must outlive it. A string made only of
// blanks comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The length of the UTF-8 character at text[i]; 0 when the bytes there are
// not one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two bytes.
    // A stray continuation byte such as 0x80 matches no pattern and gives 0.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A character cut off by the end of the text counts as damaged. This test must come before the
    // loop below, which reads up to len - 1 bytes further on.
    if (len == 0 || i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    return len;
}

// Text for a message: control bytes and bytes that are not UTF-8 as \xNN,
// so a damaged file cannot garble the line; at most `limit` characters.
// With `quoting`, '"', '\\' and newlines get the language's escapes.
std::string escaped(std::string_view text, std::size_t limit, bool quoting) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    // The limit counts characters shown, not bytes: a three-byte character or one escaped byte
    // each use up one step.
    for (std::size_t shown = 0; i < text.size() && shown < limit; ++shown) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        const std::size_t len = utf8_length(text, i);
        if (quoting && (ch == '"' || ch == '\\')) {
            out += '\\';
            out += ch;
        } else if (quoting && ch == '\n') {
            out += "\\n";
        } else if (len == 0 || (len == 1 && (c < 0x20 || c == 0x7f))) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            // A whole UTF-8 character is copied at once and i moves past all its bytes. The
            // branches above handle one byte each and share the increment at the foot of the loop.
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        ++i;
    }
    // What is left over is counted in bytes, unlike the limit. With plain ASCII, 100 characters
    // and a limit of 80 end in "... (20 more bytes)".
    if (i < text.size()) out += " ... (" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

// Quotes for a message.
std::string in_quotes(std::string_view s) { return "\"" + escaped(s, 200, true) + "\""; }

// Quotes in the language's own escapes (\" \\ \n), so the result parses back.
std::string text_literal(std::string_view s) { return quoted(s); }

// A path segment or child name: bare when it would lex back as one word.
std::string name_literal(std::string_view s) {
    // A leading digit or sign forces quotes because the lexer may read such a start as a number.
    // `2nd` is therefore printed as "2nd" in quotes, and an empty name as a pair of quotes.
    bool bare = !s.empty() && !is_digit(s.front()) && s.front() != '-' && s.front() != '+';
    for (char ch : s) bare = bare && is_word_char(ch);
    return bare ? std::string(s) : text_literal(s);
}

// A key, file name or scene name: bare when it has no blank, control
// character, quote or '='.
std::string chunk_literal(std::string_view s) {
    bool bare = !s.empty();
    // Points and slashes are allowed here, unlike in name_literal, so `out/a.png` stays bare. The
    // '=' is refused because a bare preference key ends there. The cast to unsigned keeps bytes
    // above 0x7f from looking negative and so falling below 0x20.
    for (char ch : s) bare = bare && !is_blank(ch) && ch != '"' && ch != '=' && static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f;
    return bare ? std::string(s) : text_literal(s);
}

// Writes the shortest digits that read back to the same double, without an exponent, since the
// number grammar here has none: 1000000 must not become 1e+06. A whole value prints without a
// point, so 5.0 gives "5" and is read back as an int of equal value.
std::string format_double(double v) {
    if (v == 0) v = 0;  // -0 reads back as 0: it is written so
    // Fixed notation can need over 300 characters, for very large values before the point and for
    // very small ones after it, so the buffer is far larger than usual numbers require.
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf.data(), res.ptr);
}

// ---------------------------------------------------------------- tokens

struct Token {
    // BadNumber is a token that starts like a number but does not fit the grammar or the range. It
    // is not an error while lexing, because `3rd` is a valid path segment and a date is read from
    // such a token; the parser that wants a value rejects it.
    enum class Kind { Word, Int, Float, BadNumber, Text, Punct };

    Kind kind = Kind::Word;
    std::string text;  // Word/number: as written; Text: decoded; Punct: the char
    // Byte offsets into the line, with end one past the last byte. For a Text token they include
    // the quote marks, so a message can show the source exactly as written.
    std::size_t begin = 0;
    std::size_t end = 0;
    bool spaced = false;  // blank (or line start) before it: starts a new chunk
    // Only the field that matches the kind is meaningful: int_value for Int, float_value for
    // Float. After a failed classification neither should be read.
    std::int64_t int_value = 0;
    double float_value = 0.0;

    bool is_punct(char c) const { return kind == Kind::Punct && text[0] == c; }
    bool is_number_like() const {
        return kind == Kind::Int || kind == Kind::Float || kind == Kind::BadNumber;
    }
};

// `-?digits(.digits)?` only.
void classify_number(Token& t) {
    // Relies on a non-empty token, which the lexer ensures by taking at least the character that
    // made it look like a number.
    std::string_view s = t.text;
    // Only a minus is skipped. With `+5` the digit scan stops at once on the plus, no digits are
    // found, and the token ends up as BadNumber.
    std::size_t i = s.front() == '-' ? 1 : 0;
    const std::size_t int_start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    bool ok = i > int_start;
    bool has_point = false;
    if (ok && i < s.size() && s[i] == '.') {
        has_point = true;
        const std::size_t frac_start = ++i;
        while (i < s.size() && is_digit(s[i])) ++i;
        // At least one digit must follow the point, so `5.` is bad, just as `.5` is for having
        // none before it.
        ok = i > frac_start;
    }
    // Anything left after the digits spoils the number: in `1.2.3` the scan stops at the second
    // point with i at 3 while the size is 5.
    ok = ok && i == s.size();
    // Set before the conversion so that each failure path keeps it. Digits that fit the grammar
    // but not 64 bits, such as 99999999999999999999, also stay BadNumber, because from_chars
    // reports them as out of range.
    t.kind = Token::Kind::BadNumber;
    if (!ok) return;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (has_point) {
        const auto res = std::from_chars(first, last, t.float_value);
        if (res.ec == std::errc() && res.ptr == last) t.kind = Token::Kind::Float;
    } else {
        const auto res = std::from_chars(first, last, t.int_value);
        if (res.ec == std::errc() && res.ptr == last) t.kind = Token::Kind::Int;
    }
}

// Decides whether the text at i is lexed as a number; it is asked before the punctuation test,
// since '.' could be either. A sign counts only when a digit or a point follows, so `-x` is a
// word.
bool starts_number(std::string_view line, std::size_t i, bool spaced) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (is_digit(c)) return true;
    if ((c == '-' || c == '+') && (is_digit(next) || next == '.')) return true;
    // `.5` only at the start of a chunk: inside a target '.' is member access.
    return c == '.' && spaced && is_digit(next);
}

// Splits one line; false with a message on a bad text literal.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    // For example, `tap Menu/"Play now"` gives the word tap, the word Menu, the punctuation '/'
    // and the text Play now. The first two are marked as spaced and the last two are glued to
    // Menu, so the target is one chunk despite the blank inside the quotes.
    std::size_t i = 0;
    bool spaced = true;
    while (i < line.size()) {
        const char c = line[i];
        if (is_blank(c)) {
            spaced = true;
            ++i;
            continue;
        }
        Token t;
        // Taken before anything is consumed. Each branch below moves i past at least one
        // character, which is what ends the loop.
        t.begin = i;
        t.spaced = spaced;
        if (c == '"') {
            t.kind = Token::Kind::Text;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char ch = line[i];
                if (ch == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (ch == '\\') {
                    // A backslash as the last character has nothing to escape. Leaving the loop
                    // with closed still false reports it as unterminated text.
                    if (i + 1 >= line.size()) break;
                    const char esc = line[i + 1];
                    if (esc == '"' || esc == '\\') {
                        t.text += esc;
                    } else if (esc == 'n') {
                        t.text += '\n';
                    } else {
                        // Unknown escapes are refused instead of being copied, so a mistyped one
                        // cannot silently change the text a command uses.
                        error = "unknown escape " + in_quotes(line.substr(i, 2)) +
                                " in text (use \\\", \\\\ or \\n)";
                        return false;
                    }
                    i += 2;
                    continue;
                }
                t.text += ch;
                ++i;
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
        } else if (starts_number(line, i, spaced)) {
            while (i < line.size() && is_numberish_char(line[i])) ++i;
            t.text = std::string(line.substr(t.begin, i - t.begin));
            classify_number(t);
        } else if (is_punct(c)) {
            t.kind = Token::Kind::Punct;
            t.text = std::string(1, c);
            ++i;
        } else {
            // The tests above have excluded blanks, quotes and punctuation, so the first character
            // is a word character and the loop takes at least one.
            t.kind = Token::Kind::Word;
            while (i < line.size() && is_word_char(line[i])) ++i;
            t.text = std::string(line.substr(t.begin, i - t.begin));
        }
        t.end = i;
        out.push_back(std::move(t));
        // The next token counts as glued unless a blank is met first. Two literals written as
        // "a""b" are thus one chunk, which the text parser then refuses.
        spaced = false;
    }
    return true;
}

// ---------------------------------------------------------------- line cursor

// The tokens of one line, a cursor over [pos, end), and the line's first
// error (later ones on the same line are usually its echoes).
struct Line {
    // A view into the scenario text, which must stay alive while the line is parsed. The tokens
    // hold their own decoded copies, while raw() reads from here.
    std::string_view source;
    std::vector<Token> tokens;
    std::size_t pos = 0;
    // Usually the token count. cmd_until lowers it for a while to hide the time limit from the
    // expectation parser, so parsers must stop here and not at tokens.size().
    std::size_t end = 0;
    // Counts the "not" words met so far on this line. It lives here because the nested parsers
    // share nothing else that lasts for the whole line.
    int not_depth = 0;
    std::string error;

    bool at_end() const { return pos >= end; }
    // Needs a check with at_end() first; at the end of the line there is no token to refer to.
    const Token& peek() const { return tokens[pos]; }
    // One past the last token glued to the one at `from`.
    std::size_t chunk_end(std::size_t from) const {
        // The token at from is always included, whatever its own spaced flag says. `Hud.items[2]`
        // has six tokens, so from 1 the result is 7.
        std::size_t e = from + 1;
        while (e < end && !tokens[e].spaced) ++e;
        return e;
    }
    std::size_t chunk_end() const { return chunk_end(pos); }
    std::string_view raw(std::size_t from, std::size_t to) const {
        // Spans from the first token's start to the last token's end in the source, so blanks
        // between tokens and quote marks come out as written. An empty range has no tokens to take
        // offsets from.
        if (from >= to) return {};
        return source.substr(tokens[from].begin, tokens[to - 1].end - tokens[from].begin);
    }
    // Returns false in each case so that a parser can fail and return in one statement. A caller
    // may add a broader message after a helper has failed, and the helper's more exact one stays.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
};

// The usage strings in the tables are written to follow "takes", as in "wait takes a number of
// seconds". Keep that form when adding rows.
bool fail_usage(Line& ln, std::string_view ctx, std::string_view usage) {
    return ln.fail(std::string(ctx) + " takes " + std::string(usage));
}

// Quotes everything that remains, not just the next token, so one message shows all the surplus
// input.
bool expect_end(Line& ln, std::string_view ctx) {
    if (ln.at_end()) return true;
    return ln.fail("unexpected " + in_quotes(ln.raw(ln.pos, ln.end)) + " after " + std::string(ctx));
}

// ---------------------------------------------------------------- targets

bool is_segment(const Token& t) {
    // Numbers may name things too, and a segment uses the token's text as written, so `007` keeps
    // its zeros. A Float is not accepted bare; such a name has to be quoted.
    return t.kind == Token::Kind::Word || t.kind == Token::Kind::Text ||
           t.kind == Token::Kind::Int || t.kind == Token::Kind::BadNumber;
}

// Gives no value for bad numbers, punctuation and bare words other than true and false. Callers
// turn that into their own message.
std::optional<Value> literal_value(const Token& t) {
    switch (t.kind) {
        case Token::Kind::Int: return Value::of_int(t.int_value);
        case Token::Kind::Float: return Value::of_float(t.float_value);
        case Token::Kind::Text: return Value::of_text(t.text);
        case Token::Kind::Word:
            if (t.text == "true") return Value::of_bool(true);
            if (t.text == "false") return Value::of_bool(false);
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Parses tokens [i, e) as one target; false with the reason.
bool parse_target_tokens(const Line& ln, std::size_t i, std::size_t e, Target& out,
                         std::string& why) {
    // Reads either SCRIPT followed by members and indexes, perhaps with a call in parentheses, or
    // names joined by slashes. Both forms may end in child steps. The lambdas check k against e
    // first, so looking ahead never runs into the next chunk.
    const auto& tok = ln.tokens;
    const auto punct_at = [&](std::size_t k, char c) { return k < e && tok[k].is_punct(c); };
    const auto kind_at = [&](std::size_t k, Token::Kind kind) { return k < e && tok[k].kind == kind; };
    const auto segment_at = [&](std::size_t k) { return k < e && is_segment(tok[k]); };

    out = Target{};
    // Only an unquoted word followed by a point opens a script target. A control whose name
    // contains a point has to be quoted: "A.b" in quotes is a single Text token and goes to the
    // name branch.
    if (kind_at(i, Token::Kind::Word) && punct_at(i + 1, '.')) {
        out.kind = Target::Kind::Field;
        out.script = tok[i].text;
        ++i;
        while (punct_at(i, '.') || punct_at(i, '[')) {
            if (tok[i].is_punct('.')) {
                if (!kind_at(i + 1, Token::Kind::Word)) {
                    why = "expected a member name after \".\"";
                    return false;
                }
                out.chain.push_back({Access::Kind::Member, tok[i + 1].text, 0});
                i += 2;
            } else {
                // The lexer reads `[-1]` as the int -1, so the sign has to be tested here as well
                // as the kind.
                if (!kind_at(i + 1, Token::Kind::Int) || tok[i + 1].int_value < 0) {
                    why = "expected a list index (0 or more) after \"[\"";
                    return false;
                }
                if (!punct_at(i + 2, ']')) {
                    why = "expected \"]\" after the list index";
                    return false;
                }
                out.chain.push_back({Access::Kind::Index, {}, tok[i + 1].int_value});
                i += 3;
            }
        }
        if (punct_at(i, '(')) {
            // A call needs exactly one member between the script and the parenthesis.
            // `Hud.items[0](1)` has two steps in its chain and is refused.
            if (out.chain.size() != 1 || out.chain[0].kind != Access::Kind::Member) {
                why = "a binding is SCRIPT.OPERATION(ARG)";
                return false;
            }
            out.kind = Target::Kind::Binding;
            // The member becomes the operation and the chain is emptied, so a binding never
            // carries a chain as well. The copy must come before the clear.
            out.operation = out.chain[0].member;
            out.chain.clear();
            ++i;
            if (!punct_at(i, ')')) {
                // The range test guards the token reads that follow: in `Hud.Open(` the chunk ends
                // at the parenthesis, and tok[i] would belong to the next chunk or not exist.
                if (i >= e || tok[i].is_punct('(')) {
                    why = "expected an argument or \")\"";
                    return false;
                }
                if (tok[i].kind == Token::Kind::BadNumber) {
                    why = "bad number " + in_quotes(tok[i].text) + " in the argument";
                    return false;
                }
                // With empty parentheses this is skipped and argument stays unset, which keeps a
                // call without an argument apart from one with an empty text.
                out.argument = literal_value(tok[i]);
                if (!out.argument) {
                    why = "the argument must be a number, true/false or a \"text\"";
                    return false;
                }
                ++i;
                if (!punct_at(i, ')')) {
                    why = "expected \")\" after the argument";
                    return false;
                }
            }
            ++i;
        }
    } else if (segment_at(i)) {
        out.path.push_back(tok[i].text);
        ++i;
        // Takes names for as long as they follow a slash, so a numbered step is what ends the
        // path. `Menu/Play/#2/Icon` gives the path Menu, Play and the children number 2 and Icon.
        while (punct_at(i, '/') && segment_at(i + 1)) {
            out.path.push_back(tok[i + 1].text);
            i += 2;
        }
        out.kind = out.path.size() == 1 ? Target::Kind::Name : Target::Kind::Path;
    } else {
        why = "expected a name";
        return false;
    }

    // Script targets reach this with no path, so each of their slash steps becomes a child. For
    // name targets it starts at the first `/#N`, or at a slash with nothing usable after it, which
    // is reported below.
    while (punct_at(i, '/')) {
        if (punct_at(i + 1, '#')) {
            if (!kind_at(i + 2, Token::Kind::Int) || tok[i + 2].int_value < 0) {
                why = "expected a child number (0 or more) after \"/#\"";
                return false;
            }
            out.children.push_back({ChildStep::Kind::Number, tok[i + 2].int_value, {}});
            i += 3;
        } else if (segment_at(i + 1)) {
            out.children.push_back({ChildStep::Kind::Name, 0, tok[i + 1].text});
            i += 2;
        } else {
            why = "expected a child name or #N after \"/\"";
            return false;
        }
    }
    // Tokens glued to the end that fit no rule make the whole target bad, for example the
    // parenthesis in `Menu)`.
    if (i < e) {
        why = "unexpected " + in_quotes(ln.raw(i, i + 1));
        return false;
    }
    return true;
}

// The next chunk as a target.
bool take_target(Line& ln, std::string_view ctx, std::string_view usage, Target& out) {
    if (ln.at_end()) return fail_usage(ln, ctx, usage);
    // The chunk is parsed as a whole and the cursor moves only on success, so the message can
    // quote the full target instead of the token where parsing stopped.
    const std::size_t e = ln.chunk_end();
    std::string why;
    if (!parse_target_tokens(ln, ln.pos, e, out, why)) {
        return ln.fail("bad target " + in_quotes(ln.raw(ln.pos, e)) + " for " + std::string(ctx) +
                       ": " + why);
    }
    ln.pos = e;
    return true;
}

bool take_field(Line& ln, std::string_view ctx, std::string_view usage, Target& out) {
    if (!take_target(ln, ctx, usage, out)) return false;
    // Bindings, plain names and fields with child steps are all refused, so a handler that uses
    // this gets a script, a chain and nothing else to deal with.
    if (out.kind != Target::Kind::Field || !out.children.empty()) {
        return ln.fail(std::string(ctx) + " needs a field (SCRIPT.FIELD), not " +
                       in_quotes(out.to_string()));
    }
    return true;
}

// ---------------------------------------------------------------- values

enum ValueAllow : unsigned {
    // Bits that a caller combines to say which literals it takes. Int and Float are separate
    // because a frame count takes only whole numbers.
    kAllowInt = 1,
    kAllowFloat = 2,
    kAllowBool = 4,
    kAllowText = 8,
    kAllowNumber = kAllowInt | kAllowFloat,
};

// The next chunk as one literal. `word`, when given, is a bare word that is
// also accepted (as a Word value).
bool take_value(Line& ln, std::string_view ctx, std::string_view usage, unsigned allow,
                Value& out, std::string_view word = {}) {
    if (ln.at_end()) return fail_usage(ln, ctx, usage);
    const std::size_t e = ln.chunk_end();
    const Token& t = ln.peek();
    // A number with something glued to it is called a bad number instead of a usage error. `5s` is
    // one BadNumber token, while `5]` is an Int and a bracket; both are quoted in full.
    if (t.is_number_like() && (t.kind == Token::Kind::BadNumber || e - ln.pos > 1)) {
        return ln.fail("bad number " + in_quotes(ln.raw(ln.pos, e)) + " for " + std::string(ctx));
    }
    if (e - ln.pos > 1) return fail_usage(ln, ctx, usage);
    std::optional<Value> v;
    // Tested before the literals, because a bare word other than true or false is no literal. Only
    // the unquoted form counts: "absent" in quotes is an ordinary text value.
    if (!word.empty() && t.kind == Token::Kind::Word && t.text == word) {
        v = Value::none();  // the bare word (`absent`) stands for no value
    } else {
        v = literal_value(t);
        if (v) {
            const unsigned need = v->kind == ValueKind::Int     ? kAllowInt
                                  : v->kind == ValueKind::Float ? kAllowFloat
                                  : v->kind == ValueKind::Bool  ? kAllowBool
                                                                  : kAllowText;
            // A literal of the wrong type is dropped so that it ends in the same usage message as
            // no literal at all.
            if (!(allow & need)) v.reset();
        }
    }
    if (!v) return fail_usage(ln, ctx, usage);
    out = std::move(*v);
    ln.pos = e;
    return true;
}

// Preference ints are 32-bit in the store.
bool check_pref_value(Line& ln, std::string_view ctx, const Value& v) {
    // Literals are lexed as 64-bit, so 2147483648 reaches this point as a valid int and is refused
    // here. The other kinds pass unchecked.
    if (v.kind == ValueKind::Int && (v.i < INT32_MIN || v.i > INT32_MAX)) {
        return ln.fail(std::string(ctx) + " value " + v.to_string() + " is out of range for an int");
    }
    return true;
}

// Accepts ints and floats from 0 up to and including kMaxSeconds. The output is left untouched on
// failure, so a default set earlier survives.
bool take_seconds(Line& ln, std::string_view ctx, std::string_view usage, double& out) {
    Value v;
    if (!take_value(ln, ctx, usage, kAllowNumber, v)) return false;
    if (v.number() < 0) return ln.fail(std::string(ctx) + " seconds must not be negative");
    if (v.number() > kMaxSeconds)
        return ln.fail(std::string(ctx) + " seconds must be at most " + format_double(kMaxSeconds) + " (an hour of play)");
    out = v.number();
    return true;
}

// One Text token.
bool take_text(Line& ln, std::string_view ctx, std::string_view usage, std::string& out) {
    // The text must stand alone in its chunk; something glued to the closing quote is a usage
    // error.
    if (ln.at_end() || ln.peek().kind != Token::Kind::Text || ln.chunk_end() - ln.pos != 1) {
        return fail_usage(ln, ctx, usage);
    }
    out = ln.peek().text;
    ++ln.pos;
    return true;
}

// A quoted text, or a bare chunk taken as written (`Data.json`, `out/a.png`).
// With `stop_at_equals` the bare form ends before a glued '=' (`KEY=VALUE`).
bool take_name(Line& ln, std::string_view ctx, std::string_view usage, std::string& out,
               bool stop_at_equals = false) {
    if (ln.at_end()) return fail_usage(ln, ctx, usage);
    std::size_t e = ln.chunk_end();
    if (ln.peek().kind == Token::Kind::Text) {
        // A chunk of more than one token has a token after the quoted one, so reading pos + 1 is
        // in range. This lets `"my key"=5` through, with the cursor left on the '='.
        if (e - ln.pos != 1 && !(stop_at_equals && ln.tokens[ln.pos + 1].is_punct('='))) {
            return fail_usage(ln, ctx, usage);
        }
        out = ln.peek().text;
        ++ln.pos;
        return true;
    }
    if (stop_at_equals) {
        std::size_t k = ln.pos;
        while (k < e && !ln.tokens[k].is_punct('=')) ++k;
        // For `volume=5` the chunk has three tokens and e shrinks to just after volume, leaving
        // '=' and the value for the caller.
        e = k;
    }
    for (std::size_t k = ln.pos; k < e; ++k) {
        // A bare name is copied straight from the source, so a quoted part inside it would bring
        // along its quote marks and undecoded escapes.
        if (ln.tokens[k].kind == Token::Kind::Text) return fail_usage(ln, ctx, usage);
    }
    // Reached when the chunk begins with '=', that is, when the key is missing.
    if (e == ln.pos) return fail_usage(ln, ctx, usage);
    out = std::string(ln.raw(ln.pos, e));
    ln.pos = e;
    return true;
}

// A scene name: one quoted text, or the rest of the range as written.
bool take_scene_name(Line& ln, std::string_view ctx, std::string_view usage, std::string& out) {
    if (ln.at_end()) return fail_usage(ln, ctx, usage);
    if (ln.peek().kind == Token::Kind::Text) return take_text(ln, ctx, usage, out);
    // An unquoted scene name runs to the end of the range and may contain blanks: `open Level 1`
    // gives "Level 1". This is why cmd_until has to cut off its time limit before the expectation
    // is parsed.
    for (std::size_t k = ln.pos; k < ln.end; ++k) {
        if (ln.tokens[k].kind == Token::Kind::Text) return fail_usage(ln, ctx, usage);
    }
    out = std::string(trim(ln.raw(ln.pos, ln.end)));
    ln.pos = ln.end;
    return true;
}

// Files named by a scenario live in the data folder and must stay there.
bool take_data_file_name(Line& ln, std::string_view ctx, std::string_view usage, std::string& out) {
    if (!take_name(ln, ctx, usage, out)) return false;
    // Empty names and names starting with either kind of slash are refused at once; the loop then
    // looks at the pieces between slashes.
    bool inside = !out.empty() && out.front() != '/' && out.front() != '\\';
    std::size_t start = 0;
    while (inside && start <= out.size()) {
        std::size_t stop = out.find_first_of("/\\", start);
        if (stop == std::string::npos) stop = out.size();
        // Only a piece that is exactly two points counts. `a/../b` fails at its second piece,
        // while `a..b` is one piece of four characters and passes.
        if (out.compare(start, stop - start, "..") == 0 && stop - start == 2) inside = false;
        // After the last piece stop equals the size, so start becomes size + 1 and the loop ends.
        start = stop + 1;
    }
    if (!inside) return ln.fail("file name " + in_quotes(out) + " must stay inside the data folder");
    return true;
}

// For fixed words such as `in` and `within`. The caller compares the result, so an unexpected word
// is still consumed here and then refused there.
bool take_word(Line& ln, std::string_view ctx, std::string_view usage, std::string& out) {
    if (ln.at_end() || ln.peek().kind != Token::Kind::Word || ln.chunk_end() - ln.pos != 1) {
        return fail_usage(ln, ctx, usage);
    }
    out = ln.peek().text;
    ++ln.pos;
    return true;
}

// ---------------------------------------------------------------- expectations

using ExpectParse = bool (*)(Line&, const std::string& ctx, std::string_view usage, Expectation&);

// One row for each kind word. The usage text goes both to the parser and into its messages, and
// parse must not be null, since it is called without a check.
struct ExpectEntry {
    std::string_view name;
    ExpectKind kind;
    std::string_view usage;
    ExpectParse parse;
};

// Declared ahead because ex_not, which the table refers to, calls back into the function that
// searches the table.
bool parse_expectation(Line& ln, const std::string& ctx, Expectation& out);

bool ex_target(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_target(ln, ctx, usage, x.target);
}
// The && chain reads the arguments in the order they are written and stops at the first failure,
// as in the other handlers that take several.
bool ex_target_text(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_target(ln, ctx, usage, x.target) && take_text(ln, ctx, usage, x.text);
}
bool ex_field(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_field(ln, ctx, usage, x.target) &&
           take_value(ln, ctx, usage, kAllowNumber | kAllowBool | kAllowText, x.value);
}
// The second target goes into other. Both are full targets, so each may carry its own child steps.
bool ex_same(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_target(ln, ctx, usage, x.target) && take_target(ln, ctx, usage, x.other);
}
bool ex_target_number(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_target(ln, ctx, usage, x.target) &&
           take_value(ln, ctx, usage, kAllowNumber, x.value);
}
// The word absent stores an empty value, which Expectation::to_string turns back into the word.
// The range check comes last because it needs the parsed value.
bool ex_pref(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_name(ln, ctx, usage, x.name) &&
           take_value(ln, ctx, usage, kAllowNumber | kAllowText, x.value, "absent") &&
           check_pref_value(ln, ctx, x.value);
}
bool ex_scene(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_scene_name(ln, ctx, usage, x.name);
}
bool ex_number(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_value(ln, ctx, usage, kAllowNumber, x.value);
}
bool ex_text(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_text(ln, ctx, usage, x.text);
}
bool ex_file(Line& ln, const std::string& ctx, std::string_view usage, Expectation& x) {
    return take_data_file_name(ln, ctx, usage, x.name) && take_text(ln, ctx, usage, x.text);
}
// Deeper nesting means nothing more and would let one damaged line recurse
// the stack away.
constexpr int kMaxNotDepth = 8;

bool ex_not(Line& ln, const std::string& ctx, std::string_view, Expectation& x) {
    // The count goes up before the test: eight nested words pass and the ninth fails. It is never
    // lowered, since each further "not" on a line is nested in the previous one.
    if (++ln.not_depth > kMaxNotDepth) {
        return ln.fail("too many nested \"not\" (at most " + std::to_string(kMaxNotDepth) + ")");
    }
    // Held by pointer because an expectation cannot contain itself by value. The inner one is
    // attached only once it has parsed, so a failure leaves negated empty.
    auto inner = std::make_shared<Expectation>();
    if (!parse_expectation(ln, ctx, *inner)) return false;
    x.negated = std::move(inner);
    return true;
}

// The parser, the error list and expect_name all read this table. A new kind needs a row here, a
// matching array size and a case in Expectation::to_string; surplus elements would have a null
// parser.
constexpr std::array<ExpectEntry, 20> kExpectations{{
    {"shown", ExpectKind::Shown, "a TARGET", ex_target},
    {"hidden", ExpectKind::Hidden, "a TARGET", ex_target},
    {"text", ExpectKind::Text, "TARGET \"TEXT\"", ex_target_text},
    {"field", ExpectKind::Field, "SCRIPT.FIELD VALUE", ex_field},
    {"same", ExpectKind::Same, "TARGET TARGET", ex_same},
    {"fill", ExpectKind::Fill, "TARGET NUMBER", ex_target_number},
    {"value", ExpectKind::Value, "TARGET NUMBER", ex_target_number},
    {"interactable", ExpectKind::Interactable, "a TARGET", ex_target},
    {"notinteractable", ExpectKind::NotInteractable, "a TARGET", ex_target},
    {"anim", ExpectKind::Anim, "TARGET \"STATE\"", ex_target_text},
    {"pref", ExpectKind::Pref, "KEY VALUE or KEY absent", ex_pref},
    {"scene", ExpectKind::Scene, "a SCENE name", ex_scene},
    {"timescale", ExpectKind::TimeScale, "a NUMBER", ex_number},
    {"log", ExpectKind::Log, "a \"TEXT\"", ex_text},
    {"nolog", ExpectKind::NoLog, "a \"TEXT\"", ex_text},
    {"event", ExpectKind::Event, "a \"SUFFIX\"", ex_text},
    {"url", ExpectKind::Url, "a \"TEXT\"", ex_text},
    {"sound", ExpectKind::Sound, "a \"NAME\"", ex_text},
    {"file", ExpectKind::File, "NAME \"TEXT\"", ex_file},
    {"not", ExpectKind::Not, "an EXPECTATION", ex_not},
}};

std::string expect_kinds_list() {
    std::string out;
    for (const auto& entry : kExpectations) {
        if (!out.empty()) out += ", ";
        out += entry.name;
    }
    return out;
}

// `ctx` names what the kind word follows: "expect", "until", "expect not".
bool parse_expectation(Line& ln, const std::string& ctx, Expectation& out) {
    if (ln.at_end()) return ln.fail(ctx + " needs a kind: " + expect_kinds_list());
    const std::size_t e = ln.chunk_end();
    // The whole chunk is compared, not just its first token, so `text"abc"` without a blank is
    // reported as an unknown expectation.
    const std::string_view word = ln.raw(ln.pos, e);
    for (const auto& entry : kExpectations) {
        if (entry.name != word) continue;
        ln.pos = e;
        // Clears what an earlier use may have left before the handler fills in only the fields of
        // its own kind.
        out = Expectation{};
        out.kind = entry.kind;
        // The context grows with each level, so an incomplete nested line reads "expect not shown
        // takes a TARGET" and points at the exact place.
        return entry.parse(ln, ctx + " " + std::string(entry.name), entry.usage, out);
    }
    return ln.fail("unknown expectation " + in_quotes(word) + "; " + ctx +
                   " needs a kind: " + expect_kinds_list());
}

// ---------------------------------------------------------------- commands

using CommandParse = bool (*)(Line&, std::string_view ctx, std::string_view usage, Command&);

// Built like ExpectEntry, but the context handed to parse is just the command's name.
struct CommandEntry {
    std::string_view name;
    CommandKind kind;
    std::string_view usage;
    CommandParse parse;
};

// Has nothing to read; surplus words are caught by the expect_end call in parse_line.
bool cmd_none(Line&, std::string_view, std::string_view, Command&) { return true; }

bool cmd_pref(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    if (!take_name(ln, ctx, usage, c.name, true)) return false;
    // Three spellings meet here: `a=1`, `a =1` and `a = 1`. In each the key has been taken and the
    // cursor stands on the '='.
    if (ln.at_end() || !ln.peek().is_punct('=')) return fail_usage(ln, ctx, usage);
    ++ln.pos;
    if (!ln.at_end() && !ln.peek().spaced) {
        // `KEY=VALUE` or `KEY =VALUE`: the value is glued to '='.
        ln.tokens[ln.pos].spaced = true;
    }
    return take_value(ln, ctx, usage, kAllowNumber | kAllowText, c.value) &&
           check_pref_value(ln, ctx, c.value);
}

bool cmd_file(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    return take_data_file_name(ln, ctx, usage, c.name) && take_text(ln, ctx, usage, c.content);
}

bool cmd_open(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    return take_scene_name(ln, ctx, usage, c.name);
}

bool cmd_wait(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    return take_seconds(ln, ctx, usage, c.seconds);
}

bool cmd_frames(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    Value v;
    if (!take_value(ln, ctx, usage, kAllowInt, v)) return false;
    // Only Int is allowed above, so v.i is the field in use. `5.0` has already been refused as a
    // Float.
    if (v.i < 0) return fail_usage(ln, ctx, usage);
    if (v.i > kMaxFrames)
        return ln.fail(std::string(ctx) + " must be at most " + std::to_string(kMaxFrames) + " (an hour of play)");
    c.frames = v.i;
    return true;
}

bool cmd_until(Line& ln, std::string_view ctx, std::string_view, Command& c) {
    // The last blank-separated `within` splits off the time limit.
    std::size_t within = ln.end;
    // The loop does not stop at the first match, so the last one wins and an earlier bare `within`
    // stays part of the expectation.
    for (std::size_t k = ln.pos; k < ln.end; ++k) {
        const Token& t = ln.tokens[k];
        // A quoted "within" is a Text token and does not match. The length test leaves out targets
        // that merely begin with the word, such as `within/Icon`.
        if (t.spaced && t.kind == Token::Kind::Word && t.text == "within" &&
            ln.chunk_end(k) - k == 1) {
            within = k;
        }
    }
    const std::size_t full_end = ln.end;
    // With the range cut short, `until scene Main Menu within 5` gives the scene name "Main Menu"
    // instead of taking the time limit along.
    ln.end = within;
    if (!parse_expectation(ln, std::string(ctx), c.expectation)) return false;
    // Must run while the range is still cut, so that surplus words before `within` are noticed.
    // After the range is restored, the limit itself would look surplus.
    if (!expect_end(ln, std::string(ctx) + " " + c.expectation.to_string())) return false;
    ln.end = full_end;
    c.seconds = kDefaultUntilSeconds;
    if (within == full_end) return true;
    // Steps over the word `within`. Without a number after it the cursor is at the end, and
    // take_seconds reports the usage.
    ln.pos = within + 1;
    return take_seconds(ln, "within", "a number of seconds", c.seconds);
}

bool cmd_target(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    return take_target(ln, ctx, usage, c.target);
}

bool cmd_slide(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    return take_target(ln, ctx, usage, c.target) &&
           take_value(ln, ctx, usage, kAllowNumber, c.value);
}

bool cmd_put(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    if (!take_target(ln, ctx, usage, c.target)) return false;
    std::string in;
    // If the word is missing altogether, take_word has already recorded the same usage message and
    // this second call changes nothing.
    if (!take_word(ln, ctx, usage, in) || in != "in") return fail_usage(ln, ctx, usage);
    return take_target(ln, ctx, usage, c.zone);
}

bool cmd_stick(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    // Both ends of the range are allowed. The axis name is passed in so the message can tell X
    // from Y.
    const auto take_axis = [&](std::string_view axis, double& out) {
        Value v;
        if (!take_value(ln, ctx, usage, kAllowNumber, v)) return false;
        if (v.number() < -1.0 || v.number() > 1.0) {
            return ln.fail(std::string(ctx) + " " + std::string(axis) + " must be between -1 and 1");
        }
        out = v.number();
        return true;
    };
    return take_axis("X", c.x) && take_axis("Y", c.y) && take_seconds(ln, ctx, usage, c.seconds);
}

// Points on the 1280 × 720 reference frame.
bool cmd_swipe(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    // The limits are inclusive, so 1280 and 720 are accepted as the far edges. Values are stored
    // in frame points without scaling.
    const auto take_coord = [&](std::string_view name, double limit, double& out) {
        Value v;
        if (!take_value(ln, ctx, usage, kAllowNumber, v)) return false;
        if (v.number() < 0.0 || v.number() > limit) {
            return ln.fail(std::string(ctx) + " " + std::string(name) + " must be between 0 and " + format_double(limit));
        }
        out = v.number();
        return true;
    };
    return take_coord("X1", 1280, c.x) && take_coord("Y1", 720, c.y) && take_coord("X2", 1280, c.x2) &&
           take_coord("Y2", 720, c.y2) && take_seconds(ln, ctx, usage, c.seconds);
}

bool cmd_call(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    if (!take_target(ln, ctx, usage, c.target)) return false;
    // Parentheses are what make a target a binding, so `call Hud.Open` without them is a usage
    // error.
    if (c.target.kind != Target::Kind::Binding || !c.target.children.empty()) {
        return fail_usage(ln, ctx, usage);
    }
    return true;
}

bool cmd_set(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    return take_field(ln, ctx, usage, c.target) &&
           take_value(ln, ctx, usage, kAllowNumber | kAllowBool | kAllowText, c.value);
}

bool cmd_network(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    std::string w;
    if (!take_word(ln, ctx, usage, w) || (w != "on" && w != "off")) return fail_usage(ln, ctx, usage);
    c.network = w == "on" ? NetworkState::On : NetworkState::Off;
    return true;
}

bool cmd_ads(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    std::string w;
    if (!take_word(ln, ctx, usage, w) || (w != "fill" && w != "nofill")) {
        return fail_usage(ln, ctx, usage);
    }
    c.ads = w == "fill" ? AdFill::Fill : AdFill::NoFill;
    return true;
}

bool cmd_date(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    if (ln.at_end()) return fail_usage(ln, ctx, usage);
    const std::size_t e = ln.chunk_end();
    // Uses the source text instead of a value, because the lexer turns a date such as `2024-02-29`
    // into one BadNumber token with no number in it.
    const std::string_view s = ln.raw(ln.pos, e);
    bool shape = s.size() == 10 && s[4] == '-' && s[7] == '-';
    // The indexes reach 9, and shape is already false unless the size is 10, so the && keeps short
    // input from being read past its end.
    for (std::size_t k : {0, 1, 2, 3, 5, 6, 8, 9}) shape = shape && is_digit(s[k]);
    if (!shape) return fail_usage(ln, ctx, usage);
    // Gets digits only and at most four of them, so the int cannot overflow. For 2024-02-29 the
    // calls give 2024, 2 and 29.
    const auto num = [&](std::size_t from, std::size_t len) {
        int v = 0;
        for (std::size_t k = from; k < from + len; ++k) v = v * 10 + (s[k] - '0');
        return v;
    };
    c.date = {num(0, 4), static_cast<unsigned>(num(5, 2)), static_cast<unsigned>(num(8, 2))};
    const std::chrono::year_month_day ymd{std::chrono::year{c.date.year},
                                          std::chrono::month{c.date.month},
                                          std::chrono::day{c.date.day}};
    // The shape test lets through month 13 or day 31 in April. The calendar check refuses these
    // and knows leap years: 2023-02-29 fails while 2024-02-29 passes.
    if (!ymd.ok()) {
        return ln.fail(std::string(ctx) + " " + std::string(s) + " is not a real calendar date");
    }
    ln.pos = e;
    return true;
}

bool cmd_expect(Line& ln, std::string_view ctx, std::string_view, Command& c) {
    return parse_expectation(ln, std::string(ctx), c.expectation);
}

bool cmd_shot(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    if (!take_name(ln, ctx, usage, c.name)) return false;
    const std::string_view png = ".png";
    // The name must be longer than the ending, so `.png` alone is refused. The comparison is
    // exact, so `.PNG` does not count.
    if (c.name.size() <= png.size() || c.name.compare(c.name.size() - png.size(), png.size(), png) != 0) {
        return fail_usage(ln, ctx, usage);
    }
    return true;
}

bool cmd_autoplay(Line& ln, std::string_view ctx, std::string_view usage, Command& c) {
    // Zero stands for "no limit given"; Command::to_string leaves out the `within` part for it.
    c.seconds = 0;
    if (ln.at_end()) return true;
    std::string w;
    if (!take_word(ln, ctx, usage, w) || w != "within") return fail_usage(ln, ctx, usage);
    if (!take_seconds(ln, "within", "a number of seconds", c.seconds)) return false;
    // An explicit 0 could not be told from a missing limit once stored, so it is refused here even
    // though take_seconds accepts it.
    if (c.seconds <= 0) return ln.fail(std::string(ctx) + " within needs more than 0 seconds");
    return true;
}

// Both parse_line and command_name search this table. A new command needs a row, the array size
// raised to match and a case in Command::to_string, which parse_line already uses in its message
// about surplus input.
constexpr std::array<CommandEntry, 28> kCommands{{
    {"pref", CommandKind::Pref, "KEY = VALUE (an int, a float or a \"text\")", cmd_pref},
    {"file", CommandKind::File, "NAME \"CONTENT\"", cmd_file},
    {"start", CommandKind::Start, "no arguments", cmd_none},
    {"open", CommandKind::Open, "a SCENE name", cmd_open},
    {"relaunch", CommandKind::Relaunch, "no arguments", cmd_none},
    {"crash", CommandKind::Crash, "no arguments", cmd_none},
    {"wait", CommandKind::Wait, "a number of seconds", cmd_wait},
    {"frames", CommandKind::Frames, "a non-negative whole number", cmd_frames},
    {"until", CommandKind::Until, "EXPECTATION [within SECONDS]", cmd_until},
    {"tap", CommandKind::Tap, "a TARGET", cmd_target},
    {"press", CommandKind::Press, "a TARGET", cmd_target},
    {"release", CommandKind::Release, "a TARGET", cmd_target},
    {"slide", CommandKind::Slide, "TARGET NUMBER", cmd_slide},
    {"enter", CommandKind::Enter, "a ZONE", cmd_target},
    {"leave", CommandKind::Leave, "a ZONE", cmd_target},
    {"hand", CommandKind::Hand, "a ZONE", cmd_target},
    {"put", CommandKind::Put, "TARGET in ZONE", cmd_put},
    {"stick", CommandKind::Stick, "X Y SECONDS", cmd_stick},
    {"back", CommandKind::Back, "no arguments", cmd_none},
    {"call", CommandKind::Call, "SCRIPT.OPERATION(ARG)", cmd_call},
    {"set", CommandKind::Set, "SCRIPT.FIELD VALUE (a number, true/false or a \"text\")", cmd_set},
    {"network", CommandKind::Network, "on or off", cmd_network},
    {"ads", CommandKind::Ads, "fill or nofill", cmd_ads},
    {"date", CommandKind::Date, "YYYY-MM-DD", cmd_date},
    {"expect", CommandKind::Expect, "an EXPECTATION", cmd_expect},
    {"shot", CommandKind::Shot, "a path ending in .png", cmd_shot},
    {"swipe", CommandKind::Swipe, "X1 Y1 X2 Y2 SECONDS (points of the 1280 x 720 frame)", cmd_swipe},
    {"autoplay", CommandKind::Autoplay, "[within SECONDS]", cmd_autoplay},
}};

// Parses one non-blank, non-comment line; false with ln.error set.
bool parse_line(Line& ln, Command& c) {
    std::string lex_error;
    // Lexing covers the full line before any lookup, so a bad text literal is reported even if the
    // command word is unknown as well.
    if (!tokenize(ln.source, ln.tokens, lex_error)) return ln.fail(lex_error);
    ln.pos = 0;
    ln.end = ln.tokens.size();
    // Needs at least one token, which holds because the caller skips lines that are empty after
    // trimming.
    const std::size_t e = ln.chunk_end();
    const std::string_view word = ln.raw(0, e);
    for (const auto& entry : kCommands) {
        if (entry.name != word || e != 1) continue;
        ln.pos = e;
        // Set before the handler runs, because to_string chooses what to print by the kind.
        c.kind = entry.kind;
        if (!entry.parse(ln, entry.name, entry.usage, c)) return false;
        // The parsed command is printed in the message to show how far the line was understood:
        // `tap Play now` gives unexpected "now" after tap Play.
        return expect_end(ln, c.to_string());
    }
    return ln.fail("unknown command " + in_quotes(word));
}

}  // namespace

// ---------------------------------------------------------------- printing

std::string Target::to_string() const {
    // Writes the form that parse_target_tokens reads, quoting path and child names where needed.
    // Script and member names go out bare because the parser accepts only plain words there.
    std::string out;
    switch (kind) {
        case Kind::Name:
        case Kind::Path:
            for (std::size_t i = 0; i < path.size(); ++i) {
                if (i) out += '/';
                out += name_literal(path[i]);
            }
            break;
        case Kind::Field:
            out = script;
            for (const auto& a : chain) {
                if (a.kind == Access::Kind::Member) {
                    out += '.';
                    out += a.member;
                } else {
                    out += '[' + std::to_string(a.index) + ']';
                }
            }
            break;
        case Kind::Binding:
            // An unset argument prints as empty parentheses, which are read back as unset.
            out = script + "." + operation + "(" + (argument ? argument->to_string() : "") + ")";
            break;
    }
    // Child steps follow whichever form was printed above, since each kind of target can carry
    // them.
    for (const auto& step : children) {
        out += step.kind == ChildStep::Kind::Number ? "/#" + std::to_string(step.number)
                                                    : "/" + name_literal(step.name);
    }
    return out;
}

// Written by hand because negated is a pointer: two parses of the same line hold different inner
// objects, and their contents are what must be compared.
bool operator==(const Expectation& a, const Expectation& b) {
    if (a.kind != b.kind || !(a.target == b.target) || !(a.other == b.other) ||
        !(a.value == b.value) || a.name != b.name || a.text != b.text) {
        return false;
    }
    // When at least one side has no inner expectation, the two are equal only if both lack it.
    // Past this line both pointers can be followed.
    if (!a.negated || !b.negated) return !a.negated && !b.negated;
    return *a.negated == *b.negated;
}

std::string_view expect_name(ExpectKind kind) {
    for (const auto& entry : kExpectations) {
        if (entry.kind == kind) return entry.name;
    }
    // Reached only for a kind without a row in the table, and the same holds for command_name
    // below.
    return "?";
}

std::string_view command_name(CommandKind kind) {
    for (const auto& entry : kCommands) {
        if (entry.kind == kind) return entry.name;
    }
    return "?";
}

// Prints the arguments in the order the matching ex_ handler reads them; if one side changes, the
// other has to follow.
std::string Expectation::to_string() const {
    std::string out(expect_name(kind));
    const auto add = [&out](const std::string& part) {
        out += ' ';
        out += part;
    };
    switch (kind) {
        case ExpectKind::Shown:
        case ExpectKind::Hidden:
        case ExpectKind::Interactable:
        case ExpectKind::NotInteractable: add(target.to_string()); break;
        case ExpectKind::Text:
        case ExpectKind::Anim:
            add(target.to_string());
            add(text_literal(text));
            break;
        case ExpectKind::Field:
        case ExpectKind::Fill:
        case ExpectKind::Value:
            add(target.to_string());
            add(value.to_string());
            break;
        case ExpectKind::Same:
            add(target.to_string());
            add(other.to_string());
            break;
        case ExpectKind::Pref:
            add(chunk_literal(name));
            add(value.is_none() ? "absent" : value.to_string());
            break;
        case ExpectKind::Scene: add(chunk_literal(name)); break;
        case ExpectKind::TimeScale: add(value.to_string()); break;
        case ExpectKind::Log:
        case ExpectKind::NoLog:
        case ExpectKind::Event:
        case ExpectKind::Url:
        case ExpectKind::Sound: add(text_literal(text)); break;
        case ExpectKind::File:
            add(chunk_literal(name));
            add(text_literal(text));
            break;
        case ExpectKind::Not:
            // An expectation built in code may have the kind Not without an inner one; it then
            // prints as the bare word.
            if (negated) add(negated->to_string());
            break;
    }
    return out;
}

// Gives a normalized line, not the original: `pref a=1` prints as `pref a = 1`. The line as
// written is kept in the command's text field.
std::string Command::to_string() const {
    std::string out(command_name(kind));
    const auto add = [&out](const std::string& part) {
        out += ' ';
        out += part;
    };
    switch (kind) {
        case CommandKind::Start:
        case CommandKind::Relaunch:
        case CommandKind::Crash:
        case CommandKind::Back: break;
        case CommandKind::Pref:
            add(chunk_literal(name));
            add("=");
            add(value.to_string());
            break;
        case CommandKind::File:
            add(chunk_literal(name));
            add(text_literal(content));
            break;
        case CommandKind::Open:
        case CommandKind::Shot: add(chunk_literal(name)); break;
        case CommandKind::Wait: add(format_double(seconds)); break;
        case CommandKind::Frames: add(std::to_string(frames)); break;
        case CommandKind::Until:
            add(expectation.to_string());
            // A limit equal to the default is left out, whether or not it was written, because
            // reading the line again gives the same seconds.
            if (seconds != kDefaultUntilSeconds) add("within " + format_double(seconds));
            break;
        case CommandKind::Tap:
        case CommandKind::Press:
        case CommandKind::Release:
        case CommandKind::Enter:
        case CommandKind::Leave:
        case CommandKind::Hand:
        case CommandKind::Call: add(target.to_string()); break;
        case CommandKind::Slide:
        case CommandKind::Set:
            add(target.to_string());
            add(value.to_string());
            break;
        case CommandKind::Put:
            add(target.to_string());
            add("in");
            add(zone.to_string());
            break;
        case CommandKind::Stick:
            add(format_double(x));
            add(format_double(y));
            add(format_double(seconds));
            break;
        case CommandKind::Swipe:
            for (double v : {x, y, x2, y2, seconds}) add(format_double(v));
            break;
        case CommandKind::Network: add(network == NetworkState::On ? "on" : "off"); break;
        case CommandKind::Ads: add(ads == AdFill::Fill ? "fill" : "nofill"); break;
        case CommandKind::Date: {
            std::array<char, 32> buf{};
            // The zero padding is needed for the ten-character shape that cmd_date demands: year
            // 2024, month 2, day 9 prints as 2024-02-09.
            std::snprintf(buf.data(), buf.size(), "%04d-%02u-%02u", date.year, date.month, date.day);
            add(buf.data());
            break;
        }
        case CommandKind::Expect: add(expectation.to_string()); break;
        case CommandKind::Autoplay:
            if (seconds > 0) add("within " + format_double(seconds));
            break;
    }
    return out;
}

// ---------------------------------------------------------------- entry points

std::string printable(std::string_view text, std::size_t limit) { return escaped(text, limit, false); }

ParseResult parse_scenario(std::string_view text, std::string_view file_name) {
    ParseResult result;
    result.script.file = std::string(file_name);
    // Editors may put this mark at the start of a file. Left in, it would be glued to the first
    // word and make that command unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark

    int line_no = 0;
    std::size_t start = 0;
    // The comparison includes the size so that an empty remainder still gets one pass. For
    // "a\nb\n" the starts are 0, 2 and 4, and the pass at 4 leaves through the break below.
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view raw_line = text.substr(start, stop - start);
        start = stop + 1;
        // Counted before any line is skipped, so blank lines and comments are included and the
        // number matches what an editor shows.
        ++line_no;
        if (stop == text.size() && raw_line.empty()) break;  // after the last newline

        const std::string_view line = trim(raw_line);
        // '#' starts a comment only as the first character of a line. Later in a line it is a
        // token used for numbered child steps.
        if (line.empty() || line.front() == '#') continue;
        // Measured in bytes after trimming, so blanks at either end do not count. The message
        // shows only the start of such a line, and parsing goes on with the next one.
        if (line.size() > kMaxLineLength) {
            result.errors.push_back(result.script.file + ":" + std::to_string(line_no) + ": the line is longer than " +
                                    std::to_string(kMaxLineLength) + " characters: " + printable(line, 80));
            continue;
        }
        // Failed lines count as well, which bounds the error list for a file full of rubbish. The
        // test comes before the line is added, so exactly kMaxCommands lines are accepted and the
        // next one stops the reading.
        if (result.script.commands.size() + result.errors.size() >= kMaxCommands) {
            result.errors.push_back(result.script.file + ":" + std::to_string(line_no) + ": more than " +
                                    std::to_string(kMaxCommands) + " commands in one file; the rest is not read");
            break;
        }

        // A new cursor for each line: tokenize appends to its list, and a kept error or "not"
        // count would spill into the next line.
        Line ln;
        ln.source = line;
        Command c;
        c.file = result.script.file;
        c.line = line_no;
        // A copy, since the command outlives the text it was read from.
        c.text = std::string(line);
        if (parse_line(ln, c)) {
            result.script.commands.push_back(std::move(c));
        } else {
            result.errors.push_back(result.script.file + ":" + std::to_string(line_no) + ": " +
                                    ln.error);
        }
    }
    if (!result.errors.empty()) {
        // All or nothing: a script with a faulty line yields no commands, so no caller can play
        // the lines that happened to parse. Parsing still covers the later lines first, so their
        // errors are reported together.
        result.script.commands.clear();
        for (const auto& e : result.errors) debug_log().error(e);
    }
    return result;
}

ParseResult parse_scenario_file(const std::filesystem::path& path) {
    // Failures to read have the same form as syntax errors: a result with no commands and one
    // message, also logged. Callers need to look only at errors.
    const auto failed = [&path](std::string_view why) {
        ParseResult result;
        result.script.file = path.string();
        result.errors.push_back(path.string() + ": cannot read scenario file: " + std::string(why));
        debug_log().error(result.errors.back());
        return result;
    };
    std::error_code ec;
    // With an error_code this call does not throw. A path whose status cannot be found out does
    // not count as existing, so it is reported by the next line.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return failed("no such file");
    if (std::filesystem::is_directory(status)) return failed("it is a folder");
    // The size is asked only of regular files, because for other kinds, such as pipes, it has no
    // useful meaning.
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) > kMaxFileBytes)
        return failed("it is larger than 16 MB");
    // Binary mode passes the bytes on unchanged on each platform, so line ends are handled by
    // parse_scenario alone.
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed("cannot open it");
    std::ostringstream content;
    content << in.rdbuf();
    // Looks at the input stream, not at content: copying an empty file sets the fail bit on
    // content although nothing went wrong, and an empty file is a valid script without commands.
    if (in.bad()) return failed("read error");
    // The temporary string lives until the call returns, which is long enough for the views used
    // in parsing; the result holds its own copies.
    return parse_scenario(content.str(), path.string());
}

}  // namespace hs::scenario
