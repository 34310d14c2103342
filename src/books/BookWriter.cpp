// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookWriter.h"

#include <cstdint>

#include "files/Utf8.h"

namespace {

// Builds the text of an exported book piece by piece in one buffer, in the format last given to
// Begin. Begin empties the buffer and, for a new document, writes the opening; the Add methods
// append to it, and EndDocument closes what the opening began. Names and plain lines pass through
// separate escaping helpers, because HTML treats them differently. DeclareHtmlCharset works on the
// joined document, not on the buffer.
constexpr std::string_view kRtfStart[] = {
    "{\\rtf1\\ansi",
    "\\deff1",
    "{\\fonttbl {\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
    "{\\f2\\fmodern\\fcharset0\\fprq1{\\*\\panose 02070309020205020404}Courier New;} "
    "{\\f70\\fnil\\fcharset0\\fprq2{\\*\\panose 00000400000000000000}Blood Of Dracula;} "
    "{\\f137\\fnil\\fcharset0\\fprq2{\\*\\panose 01010101010101010101}Mercurius Script MT "
    "Bold;} {\\f137\\fs24\\cf16\\cgrid0 \\'ae}{\\f240\\fmodern\\fcharset238\\fprq1 Courier New "
    "CE;} }",
    "\\fs18",
    "\\linex0\\headery709\\footery709\\cols2\\colsx200\\endnhere\\sectdefaultcl",
};

// Leaves two groups open, the header and the title's font; kRtfHeaderClose closes both, so the two
// are used as a pair. The final space ends the last control word and is not shown.
constexpr std::string_view kRtfHeaderOpen =
    "{\\header \\pard\\plain \\s16\\li5664\\nowidctlpar\\widctlpar\\tqc\\tx4819\\tqr\\tx9638"
    "\\adjustright \\f1\\fs18\\lang1040\\cgrid {\\f70\\fs28\\cf16\\lang1033 ";
// "iii" is the stored result of the page fields, shown until a reader computes them.
constexpr std::string_view kRtfHeaderClose =
    "}{\\f137\\fs24\\cf16\\cgrid0 \\'ae}{\\field{\\*\\fldinst {\\cs18  PAGE }}{\\fldrslt "
    "{\\cs18\\lang1024 iii}}} di {\\field{\\*\\fldinst {\\cs18  NUMPAGES }}{\\fldrslt "
    "{\\cs18\\lang1024 iii}}}{\\f70\\fs28\\cf16\\lang1033 \\par }}";

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void AppendUnicode(std::string& out, std::uint32_t unit) {
    // RTF gives \u a signed 16-bit value; "?" is what a reader without
    // Unicode shows instead.
    const int value = unit < 0x8000 ? static_cast<int>(unit) : static_cast<int>(unit) - 0x10000;
    out += "\\u" + std::to_string(value) + "?";
}

}  // namespace

std::string CBookWriter::RtfEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Plain ASCII needs no decoding, and this shortcut gives the same result as the loop below.
    if (IsAscii(s)) {
        for (char c : s) {
            if (c == '\\' || c == '{' || c == '}') out.push_back('\\');
            out.push_back(c);
        }
        return out;
    }
    CodePointReader reader(s);
    std::uint32_t cp = 0;
    while (reader.Next(cp)) {
        if (cp == '\\' || cp == '{' || cp == '}') {
            out.push_back('\\');
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x10000) {
            AppendUnicode(out, cp);
        } else {
            // Characters above U+FFFF go out as a surrogate pair: U+1F600 leaves 0xF600, which
            // gives 0xD83D and 0xDE00.
            const std::uint32_t v = cp - 0x10000;
            AppendUnicode(out, 0xD800 + (v >> 10));
            AppendUnicode(out, 0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

// One pass over the input keeps the "&" of a new entity from being escaped again. Quotes stay as
// they are, so the result suits element text, not attribute values.
std::string CBookWriter::HtmlEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string CBookWriter::DeclareHtmlCharset(std::string document) {
    constexpr std::string_view kStart = "<html>";
    // One stretch of text in another encoding makes the whole document invalid as UTF-8, and then
    // nothing is declared.
    if (IsAscii(document) || !IsValidUtf8(document)) return document;
    if (document.compare(0, kStart.size(), kStart) != 0) return document;
    // Browsers look for the declaration near the start of the document, so it goes right behind
    // the opening tag.
    document.insert(kStart.size(), "<meta charset=\"utf-8\">");
    return document;
}

std::string CBookWriter::Text(std::string_view s) const {
    return m_format == Format::kRtf ? RtfEscape(s) : std::string(s);
}

std::string CBookWriter::Name(std::string_view s) const {
    return m_format == Format::kRtf ? RtfEscape(s) : HtmlEscape(s);
}

// The format is set even for a continued document, since every later call depends on it.
void CBookWriter::Begin(Format format, bool newDocument) {
    m_format = format;
    m_strText.clear();
    if (!newDocument) return;
    if (m_format == Format::kRtf) {
        for (std::string_view part : kRtfStart) m_strText += part;
    } else {
        m_strText = "<html>";
    }
}

// In RTF the title becomes a page header with page numbers, so an empty title leaves those out
// too.
void CBookWriter::AddTitle(std::string_view s) {
    if (s.empty()) return;
    if (m_format == Format::kRtf) {
        m_strText += kRtfHeaderOpen;
        m_strText += Name(s);
        m_strText += kRtfHeaderClose;
    } else {
        m_strText += "<TITLE>" + Name(s) + "</TITLE>";
    }
}

// The space after the last "\par" ends the control word; without it, letters that follow would be
// read as part of it.
void CBookWriter::AddHeading(std::string_view s) {
    if (m_format == Format::kRtf)
        m_strText += "{\\b\\fs24 " + Name(s) + "}\\par\\par ";
    else
        m_strText += "<H1><B>" + Name(s) + "</B></H1><BR>";
}

void CBookWriter::AddBold(std::string_view s, bool lineBreak) {
    if (m_format == Format::kRtf)
        m_strText += "{\\b " + Name(s) + "}";
    else
        m_strText += "<B>" + Name(s) + "</B>";
    if (lineBreak) m_strText += m_format == Format::kRtf ? "\\par " : "<BR>";
}

// In RTF a newline character inside `s` is ignored by readers, so a visible break needs
// `lineBreak`.
void CBookWriter::AddLine(std::string_view s, bool lineBreak) {
    m_strText += Text(s);
    if (lineBreak) m_strText += m_format == Format::kRtf ? "\\par " : "<BR>";
}

void CBookWriter::AddPageBreak() {
    if (m_format == Format::kRtf) m_strText += "\\page ";
}

// The brace closes the group opened by the first part of kRtfStart, so this comes once, after all
// other text.
void CBookWriter::EndDocument() { m_strText += m_format == Format::kRtf ? "}" : "</BODY></HTML>"; }
