// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookExport.h"

#include "books/BookPaths.h"
#include "books/BookWriter.h"
#include "files/AtomicFile.h"
#include "files/Directory.h"
#include "files/TextFile.h"
#include "spells/SpellFile.h"
#include "text/Translate.h"

namespace {

// The export's boxes show no icon; all but the last success report faults.
void Box(IPrompter& prompter, std::string text, std::string caption,
         BoxKind kind = BoxKind::Fault) {
    Prompt p;
    p.text = std::move(text);
    p.caption = std::move(caption);
    p.kind = kind;
    prompter.MessageBox(p);
}

// The document being written: its text so far and the file that will hold it.
struct Document {
    CAtomicFile file;
    std::string text;
    bool open = false;
};

// Appends the closing fragments and commits the file. With no document open it returns true, which
// covers the first caster and one whose folder name was refused. The open flag drops before the
// commit, so a failed document is not tried again.
bool Finish(Document& doc, CBookWriter& writer, CBookWriter::Format format, ExportResult& result) {
    if (!doc.open) return true;
    doc.open = false;
    // Starts an empty buffer, since the last group's text is already in doc.text and would
    // otherwise be written twice.
    writer.Begin(format, false);
    writer.EndDocument();
    doc.text += writer.GetText();
    // Runs on the whole text because the answer depends on every byte of it.
    if (format == CBookWriter::Format::kHtml) doc.text = CBookWriter::DeclareHtmlCharset(doc.text);
    doc.file.Write(doc.text);
    doc.text.clear();
    if (!doc.file.Commit()) return false;
    ++result.documents;
    return true;
}

}  // namespace

std::string ExportTitle(const std::string& bookName, const std::string& caster) {
    return bookName + "'s " + caster + "Spellbook";
}

bool OpenBookSpellFile(const CGroupSpell& group, std::string_view name, CTextReader& reader) {
    // A level folder may be empty (a spell added before its folder was
    // known); it then names the caster folder itself.
    if (!IsPlainName(group.m_strCaster) || !IsPlainName(name) ||
        (!group.m_strLevel.empty() && !IsPlainName(group.m_strLevel)))
        return false;
    return reader.Open(BuildSpellPath(group.m_strCaster, group.m_strLevel, name));
}

std::optional<std::vector<std::string>> ReadBookSpell(const CGroupSpell& group,
                                                      std::string_view name) {
    CTextReader reader;
    if (!OpenBookSpellFile(group, name, reader)) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // Drops the title line. An empty file therefore gives an empty list, not nullopt, and the
    // export still prints that spell's name.
    reader.ReadLine(line);
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

// Each change of caster closes one document and opens the next, so the groups of one caster must
// stand next to each other: casters A, B, A would open A's file a second time under the same name.
// An early return leaves finished false, while documents committed before it stay in the count.
ExportResult ExportBook(const std::vector<CGroupSpell>& groups, const std::string& bookName,
                        CBookWriter::Format format, IPrompter& prompter,
                        const std::string& outFolder) {
    ExportResult result;
    CBookWriter writer;
    Document doc;
    std::string lastCaster;
    const char* extension = format == CBookWriter::Format::kRtf ? ".rtf" : ".html";

    for (const CGroupSpell& g : groups) {
        if (g.m_strCaster != lastCaster) {
            lastCaster = g.m_strCaster;
            // Must come before Begin and AddTitle below: the writer is shared, and Finish empties
            // its buffer.
            if (!Finish(doc, writer, format, result)) {
                Box(prompter, _("Non riesco a generare il file di output!"), _("Errore!"));
                return result;
            }
            const std::string title = ExportTitle(bookName, g.m_strCaster);
            writer.Begin(format, true);
            writer.AddTitle(title);
            // A caster folder that is no single name of the book folder gets
            // no document; its spells count as unreadable below.
            if (IsPlainName(g.m_strCaster)) {
                // A given outFolder skips EnsureBookFolder; an empty one is filled in by it before
                // JoinPath uses it.
                std::string folder = outFolder, error;
                if ((folder.empty() && !EnsureBookFolder(folder, error)) ||
                    !doc.file.Open(JoinPath(folder, title + extension))) {
                    Box(prompter, _("Non riesco a generare il file di output!"), _("Errore!"));
                    return result;
                }
                doc.open = true;
            }
        } else {
            writer.Begin(format, false);
            writer.AddPageBreak();
        }
        writer.AddHeading(g.m_strLevel);
        for (std::string_view name : g.m_aSpells) {
            const auto lines = ReadBookSpell(g, name);
            if (!lines) {
                Box(prompter, Fill(_("Impossibile leggere l'incantesimo%1"), {name}),
                    _("--Errore!!"));
                // The loop goes on without writing the name, so the document itself shows no trace
                // of the spell.
                ++result.errors;
                continue;
            }
            writer.AddLine("", true);
            writer.AddBold(name, true);
            for (const std::string& line : *lines) writer.AddLine(line, true);
        }
        // For a refused caster the text is not kept, and the next Begin clears it.
        if (doc.open) doc.text += writer.GetText();
    }
    // The last document has no following caster to close it. With no groups at all this returns
    // true, and the success box appears with zero documents.
    if (!Finish(doc, writer, format, result)) {
        Box(prompter, _("Non riesco a generare il file di output!"), _("Errore!"));
        return result;
    }
    result.finished = true;
    if (result.errors > 0)
        Box(prompter,
            Fill(_("Creato libro incontesimi\nRiscontrati %1 errori!!"),
                 {std::to_string(result.errors)}),
            _("Creazione BOOK"));
    else
        Box(prompter, _("Creazione book effettuata con successo !!"), _("Book"), BoxKind::Note);
    return result;
}
