#include "spells/SpellLibrary.h"

#include <algorithm>

#include "files/TextFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"

namespace {

void CollectAllNames(const std::string& dir, std::vector<std::string>& names) {
    for (const DirEntry& entry : ListDirectory(dir)) {
        if (entry.isFolderLink) continue;
        if (entry.isDirectory)
            CollectAllNames(JoinPath(dir, entry.name), names);
        else
            names.emplace_back(NameBeforeFirstDot(entry.name));
    }
}

// One school-filtered walk; the reader and the line buffers serve every file.
class SchoolWalk {
  public:
    SchoolWalk(const SchoolFilter& filter, IPrompter& prompter, SpellListing& out)
        : m_filter(filter), m_prompter(prompter), m_out(out) {}

    // False when a file could not be opened and the walk must end.
    bool Walk(const std::string& dir) {
        for (const DirEntry& entry : ListDirectory(dir)) {
            if (entry.isFolderLink) continue;
            if (entry.isDirectory) {
                if (!Walk(JoinPath(dir, entry.name))) return false;
                continue;
            }
            m_path.assign(dir);
            m_path += kPathSep;
            m_path += entry.name;
            // Listed just now, so opened exactly as listed.
            if (!m_reader.OpenExact(m_path)) {
                ReportUnopenableFile(m_path, m_prompter);
                m_out.stopped = true;
                return false;
            }
            m_reader.ReadLine(m_line);
            m_reader.ReadLine(m_line);
            m_reader.Close();
            if (m_filter.Matches(m_line)) m_out.names.emplace_back(FileTitle(entry.name));
        }
        return true;
    }

  private:
    const SchoolFilter& m_filter;
    IPrompter& m_prompter;
    SpellListing& m_out;
    CTextReader m_reader;
    std::string m_path;
    std::string m_line;
};

bool TextLess(const LibraryNode& a, const LibraryNode& b) {
    return CompareNoCase(a.text, b.text) < 0;
}

void WalkInto(const std::string& dir, std::vector<LibraryNode>& out) {
    std::vector<DirEntry> entries = ListDirectory(dir);
    out.reserve(entries.size());
    for (DirEntry& entry : entries) {
        if (entry.isFolderLink) continue;
        LibraryNode node;
        if (entry.isDirectory) {
            node.kind = LibraryNode::Kind::Folder;
            WalkInto(JoinPath(dir, entry.name), node.children);
            node.text = std::move(entry.name);
        } else {
            node.kind = LibraryNode::Kind::File;
            node.text = NameBeforeFirstDot(entry.name);
        }
        out.push_back(std::move(node));
    }
    // The tree control puts a file before the first sibling whose text sorts
    // after it and a folder last. The listing is sorted by the same
    // comparison and a file's text is a prefix of its name, so appending a
    // folder keeps the siblings sorted, and both rules together amount to a
    // stable sort of the listing by text.
    if (!std::is_sorted(out.begin(), out.end(), TextLess))
        std::stable_sort(out.begin(), out.end(), TextLess);
}

}  // namespace

std::vector<std::string> ListLevelNames(const std::string& casterDir) {
    std::vector<std::string> names;
    if (casterDir.empty()) return names;
    for (const DirEntry& entry : ListDirectory(ResolveCaseTolerant(casterDir)))
        names.emplace_back(NameBeforeFirstDot(entry.name));
    return names;
}

std::string SpellListStartDir(const std::string& caster, const std::string& level) {
    return level == kGlobal ? caster : JoinPath(caster, level);
}

SpellListing ListSpellNames(const std::string& startDir) {
    SpellListing out;
    if (!startDir.empty()) CollectAllNames(ResolveCaseTolerant(startDir), out.names);
    return out;
}

SpellListing ListSpellNames(const std::string& startDir, const SchoolFilter& filter,
                            IPrompter& prompter) {
    SpellListing out;
    if (startDir.empty()) return out;
    SchoolWalk walk(filter, prompter, out);
    walk.Walk(ResolveCaseTolerant(startDir));
    return out;
}

std::vector<LibraryNode> WalkLibraryFolder(const std::string& dir) {
    std::vector<LibraryNode> nodes;
    if (!dir.empty()) WalkInto(ResolveCaseTolerant(dir), nodes);
    return nodes;
}

std::vector<LibraryNode> BuildLibraryTree(const std::vector<std::string>& casters) {
    std::vector<LibraryNode> roots;
    roots.reserve(casters.size());
    for (const std::string& caster : casters) {
        LibraryNode root;
        root.text = caster;
        root.kind = LibraryNode::Kind::Caster;
        root.children = WalkLibraryFolder(caster);
        roots.push_back(std::move(root));
    }
    return roots;
}
