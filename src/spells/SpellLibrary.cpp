#include "spells/SpellLibrary.h"

#include <algorithm>

#include "files/TextFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"

namespace {

// Every file, named before its first ".".
class AllNames : public IWalkVisitor {
  public:
    explicit AllNames(std::vector<std::string>& names) : m_names(names) {}
    Step OnFolder(const WalkItem& /*folder*/) override { return Step::Continue; }
    Step OnFile(const WalkItem& file) override {
        m_names.emplace_back(NameBeforeFirstDot(file.name));
        return Step::Continue;
    }

  private:
    std::vector<std::string>& m_names;
};

// The files whose second line passes the filter; the reader and the line
// buffer serve every file.
class SchoolNames : public IWalkVisitor {
  public:
    SchoolNames(const SchoolFilter& filter, IPrompter& prompter, SpellListing& out)
        : m_filter(filter), m_prompter(prompter), m_out(out) {
        m_reader.SetReadLimit(kSpellHeadBytes);
    }

    Step OnFolder(const WalkItem& /*folder*/) override { return Step::Continue; }
    Step OnFile(const WalkItem& file) override {
        // Listed just now, so opened exactly as listed.
        if (!m_reader.OpenExact(file.path)) {
            ReportUnopenableFile(file.path, m_prompter);
            m_out.stopped = true;
            return Step::Stop;
        }
        m_reader.ReadLine(m_line);
        m_reader.ReadLine(m_line);
        m_reader.Close();
        if (m_filter.Matches(m_line)) m_out.names.emplace_back(FileTitle(file.name));
        return Step::Continue;
    }

  private:
    const SchoolFilter& m_filter;
    IPrompter& m_prompter;
    SpellListing& m_out;
    CTextReader m_reader;
    std::string m_line;
};

bool TextLess(const LibraryNode& a, const LibraryNode& b) {
    return CompareNoCase(a.text, b.text) < 0;
}

// The tree of a folder: each folder's node collects its children while it is
// walked, and they are put in place when it is done.
class TreeBuilder : public IWalkVisitor {
  public:
    explicit TreeBuilder(std::vector<LibraryNode>& top) : m_open{&top} {}

    Step OnFolder(const WalkItem& folder) override {
        LibraryNode& node = m_open.back()->emplace_back();
        node.kind = LibraryNode::Kind::Folder;
        node.text = folder.name;
        m_open.push_back(&node.children);
        return Step::Continue;
    }
    void OnFolderDone(const WalkItem& /*folder*/) override {
        Place(*m_open.back());
        m_open.pop_back();
    }
    Step OnFile(const WalkItem& file) override {
        LibraryNode& node = m_open.back()->emplace_back();
        node.kind = LibraryNode::Kind::File;
        node.text = NameBeforeFirstDot(file.name);
        return Step::Continue;
    }

    // The tree control puts a file before the first sibling whose text sorts
    // after it and a folder last. The listing is sorted by the same
    // comparison and a file's text is a prefix of its name, so appending a
    // folder keeps the siblings sorted, and both rules together amount to a
    // stable sort of the listing by text.
    static void Place(std::vector<LibraryNode>& siblings) {
        if (!std::is_sorted(siblings.begin(), siblings.end(), TextLess))
            std::stable_sort(siblings.begin(), siblings.end(), TextLess);
    }

  private:
    // The children lists of the folders being walked, innermost last. A
    // folder's node is not moved while it is open: only its own list grows.
    std::vector<std::vector<LibraryNode>*> m_open;
};

}  // namespace

std::vector<std::string> ListLevelNames(const std::string& casterDir) {
    std::vector<std::string> names;
    if (casterDir.empty()) return names;
    for (const DirEntry& entry : ScanFolder(ResolveCaseTolerant(casterDir)))
        names.emplace_back(NameBeforeFirstDot(entry.name));
    return names;
}

std::string SpellListStartDir(const std::string& caster, const std::string& level) {
    return level == kGlobal ? caster : JoinPath(caster, level);
}

SpellListing ListSpellNames(const std::string& startDir) {
    SpellListing out;
    if (startDir.empty()) return out;
    AllNames all(out.names);
    WalkFolder(ResolveCaseTolerant(startDir), all);
    return out;
}

SpellListing ListSpellNames(const std::string& startDir, const SchoolFilter& filter,
                            IPrompter& prompter) {
    SpellListing out;
    if (startDir.empty()) return out;
    SchoolNames walk(filter, prompter, out);
    WalkFolder(ResolveCaseTolerant(startDir), walk);
    return out;
}

std::vector<LibraryNode> WalkLibraryFolder(const std::string& dir) {
    std::vector<LibraryNode> nodes;
    if (dir.empty()) return nodes;
    TreeBuilder builder(nodes);
    WalkFolder(ResolveCaseTolerant(dir), builder);
    TreeBuilder::Place(nodes);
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
