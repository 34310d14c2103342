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

// The second line of a file head: after the first LF, up to the next one or
// the end of what was read, a CR before its end dropped.
std::string_view SecondLine(std::string_view head) {
    const std::size_t first = head.find('\n');
    if (first == std::string_view::npos) return {};
    std::string_view line = head.substr(first + 1);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The files whose second line passes the filter; one buffer serves every
// file's head.
class SchoolNames : public IWalkVisitor {
  public:
    SchoolNames(const SchoolFilter& filter, IPrompter& prompter, SpellListing& out)
        : m_filter(filter), m_prompter(prompter), m_out(out), m_head(kSpellHeadBytes) {}

    Step OnFolder(const WalkItem& /*folder*/) override { return Step::Continue; }
    Step OnFile(const WalkItem& file) override {
        // Listed just now, so opened exactly as listed, in the folder the
        // walk holds open.
        const long got = ReadFileHead(file.folderFd, file.name.data(), m_head.data(), m_head.size(),
                                      file.isRegular);
        if (got < 0) {
            ReportUnopenableFile(file.path, m_prompter);
            m_out.stopped = true;
            return Step::Stop;
        }
        const std::string_view head(m_head.data(), static_cast<std::size_t>(got));
        if (m_filter.Matches(SecondLine(head))) m_out.names.emplace_back(FileTitle(file.name));
        return Step::Continue;
    }

  private:
    const SchoolFilter& m_filter;
    IPrompter& m_prompter;
    SpellListing& m_out;
    std::vector<char> m_head;
};

bool TextLess(const LibraryNode& a, const LibraryNode& b) {
    return CompareNoCase(a.text, b.text) < 0;
}

// The library walk told as tree nodes. The tree control puts a file before
// the first sibling whose text sorts after it and a folder last. The listing
// is sorted by the same comparison and a file's text is a prefix of its
// name, so appending a folder keeps the siblings sorted, and both rules
// together amount to a stable sort of the listing by text: only a list whose
// texts come out of order needs it.
class TreeWalk : public IWalkVisitor {
  public:
    explicit TreeWalk(ILibraryTreeVisitor& out) : m_out(out) {}

    void Open(LibraryNode::Kind kind, std::string_view text) {
        Child(text);
        m_out.OnOpen(kind, text);
        m_open.emplace_back();
    }
    void Close() {
        m_out.OnClose(m_open.back().reorder);
        m_open.pop_back();
    }

    Step OnFolder(const WalkItem& folder) override {
        Open(LibraryNode::Kind::Folder, folder.name);
        return Step::Continue;
    }
    void OnFolderDone(const WalkItem& /*folder*/) override { Close(); }
    Step OnFile(const WalkItem& file) override {
        const std::string_view text = NameBeforeFirstDot(file.name);
        Child(text);
        m_out.OnFile(text);
        return Step::Continue;
    }

  private:
    struct Level {
        std::string last;  // the text of the last child so far
        bool any = false;
        bool reorder = false;
    };

    void Child(std::string_view text) {
        if (m_open.empty()) return;
        Level& level = m_open.back();
        if (level.any && CompareNoCase(text, level.last) < 0) level.reorder = true;
        level.last.assign(text);
        level.any = true;
    }

    ILibraryTreeVisitor& m_out;
    std::vector<Level> m_open;
};

// The tree of strings, from the walk.
class NodeBuilder : public ILibraryTreeVisitor {
  public:
    explicit NodeBuilder(std::vector<LibraryNode>& top) : m_open{&top} {}
    void OnOpen(LibraryNode::Kind kind, std::string_view text) override {
        LibraryNode& node = Add(kind, text);
        // A node is not moved while it is open: only its own list grows.
        m_open.push_back(&node.children);
    }
    void OnFile(std::string_view text) override { Add(LibraryNode::Kind::File, text); }
    void OnClose(bool reorder) override {
        if (reorder) std::stable_sort(m_open.back()->begin(), m_open.back()->end(), TextLess);
        m_open.pop_back();
    }

  private:
    LibraryNode& Add(LibraryNode::Kind kind, std::string_view text) {
        LibraryNode& node = m_open.back()->emplace_back();
        node.kind = kind;
        node.text.assign(text);
        return node;
    }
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
    // Walked as the children of a node that is not kept.
    NodeBuilder builder(nodes);
    TreeWalk walk(builder);
    walk.Open(LibraryNode::Kind::Folder, {});
    WalkFolder(ResolveCaseTolerant(dir), walk);
    walk.Close();
    return std::move(nodes.front().children);
}

std::vector<LibraryNode> BuildLibraryTree(const std::vector<std::string>& casters) {
    std::vector<LibraryNode> roots;
    roots.reserve(casters.size());
    NodeBuilder builder(roots);
    VisitLibraryTree(casters, builder);
    return roots;
}

void VisitLibraryTree(const std::vector<std::string>& casters, ILibraryTreeVisitor& visitor) {
    for (const std::string& caster : casters) {
        TreeWalk walk(visitor);
        walk.Open(LibraryNode::Kind::Caster, caster);
        if (!caster.empty()) WalkFolder(ResolveCaseTolerant(caster), walk);
        walk.Close();
    }
}
