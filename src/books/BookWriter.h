// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Assembles an exported book in RTF or HTML: the document's start, a title,
// level headings, bold spell names and plain lines, page breaks and the end.
// The export takes the text after each group and starts again with an empty
// buffer.
//
// RTF text is escaped: "\", "{" and "}" become control symbols and every
// character outside ASCII becomes "\uN?" with its code point, so what a spell
// file says is what the reader shows. In HTML the names (the title, headings
// and bold spell names) have "&", "<" and ">" escaped, since a file name such
// as "R&D" or "a<b" is no markup; a spell file's own lines go in as they are,
// so markup in them works as markup.
class CBookWriter {
  public:
    enum class Format { kRtf = 1, kHtml = 2 };

    // A new document starts with its opening fragments; a continued one with
    // an empty buffer.
    void Begin(Format format, bool newDocument);
    // Nothing when `s` is empty.
    void AddTitle(std::string_view s);
    void AddHeading(std::string_view s);
    void AddBold(std::string_view s, bool lineBreak = false);
    void AddLine(std::string_view s, bool lineBreak = false);
    void AddPageBreak();
    void EndDocument();
    std::string GetText() const { return m_strText; }

    // RTF text for `s`: bytes that are valid UTF-8 are read as UTF-8, others
    // as Windows-1252, the way the windows show them.
    static std::string RtfEscape(std::string_view s);
    // HTML text for the name `s`: "&", "<" and ">" as entities.
    static std::string HtmlEscape(std::string_view s);
    // The finished HTML document, told that it is UTF-8 when all of it is
    // valid UTF-8 and some of it is not ASCII; otherwise as it is.
    static std::string DeclareHtmlCharset(std::string document);

  private:
    // A spell file's line, and a name.
    std::string Text(std::string_view s) const;
    std::string Name(std::string_view s) const;

    std::string m_strText;
    Format m_format = Format::kRtf;
};
