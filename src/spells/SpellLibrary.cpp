// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/SpellLibrary.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "files/FolderFiles.h"
#include "files/ReadAhead.h"
#include "files/TextFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"

namespace {

// Every file, named before its first ".".
class AllNames : public IWalkVisitor {
  public:
    explicit AllNames(SpellListing& out) : m_out(out) {}
    Step OnFolder(const WalkItem& folder) override {
        m_out.folders.push_back(folder.path);
        return Step::Continue;
    }
    Step OnFile(const WalkItem& file) override {
        m_out.names.emplace_back(NameBeforeFirstDot(file.name));
        return Step::Continue;
    }

  private:
    SpellListing& m_out;
};

// The files whose second line passes the filter. Reading the heads is
// nearly all of a listing's time, and on a large library they are read by a
// few threads at once: the walk collects the files of a few folders (each
// folder held open), a read-ahead reads their heads and tests them, and the
// results are taken in walk order, so the names, and a file that cannot be
// opened, come out as a one-by-one walk gives them.
class SchoolNames : public IWalkVisitor {
  public:
    SchoolNames(const SchoolFilter& filter, IPrompter& prompter, SpellListing& out)
        : m_filter(filter), m_prompter(prompter), m_out(out) {}

    Step OnFolder(const WalkItem& folder) override {
        m_out.folders.push_back(folder.path);
        return Flushed();
    }
    void OnFolderDone(const WalkItem& /*folder*/) override { Flushed(); }
    Step OnFile(const WalkItem& file) override {
        if (m_out.stopped) return Step::Stop;
        // Files between two folder events lie in one folder.
        if (m_newFolder) {
            const std::string_view folder(file.path.data(),
                                          file.path.size() - file.name.size() - 1);
            if (!m_files.HoldFolder(file.folderFd, folder)) return ReadNow(file);
            m_newFolder = false;
        }
        m_files.Add(file.name);
        return Step::Continue;
    }

    // Reads what is left; the walk is over.
    void Finish() { Flush(); }

  private:
    enum : unsigned char { kNoMatch, kMatch, kUnopenable };

    // The most folders held open at once, the least work worth a thread, and
    // the most threads that read, this one included.
    static constexpr std::size_t kMaxFolders = 32;
    static constexpr std::size_t kFilesPerThread = 256;
    static constexpr unsigned kMaxThreads = 8;

    Step Flushed() {
        m_newFolder = true;
        if (m_files.FolderCount() >= kMaxFolders) Flush();
        return m_out.stopped ? Step::Stop : Step::Continue;
    }

    // Reads no more than a file's head, on any thread.
    unsigned char Test(CTextReader& reader, int folderFd, const char* name) const {
        reader.SetReadLimit(kSpellHeadBytes);
        if (!reader.OpenAt(folderFd, name)) return kUnopenable;
        std::string line;
        reader.ReadLine(line);
        reader.ReadLine(line);
        reader.Close();
        return m_filter.Matches(line) ? kMatch : kNoMatch;
    }

    // A file whose folder could not be held: read on the spot.
    Step ReadNow(const WalkItem& file) {
        Flush();
        if (m_out.stopped) return Step::Stop;
        CTextReader reader;
        const unsigned char r = Test(reader, file.folderFd, file.name.data());
        if (Take(r, file.name)) return Step::Continue;
        Stop(file.path);
        return Step::Stop;
    }

    // False when the file could not be opened.
    bool Take(unsigned char result, std::string_view name) {
        if (result == kMatch) m_out.names.emplace_back(FileTitle(name));
        return result != kUnopenable;
    }
    // The box of a file that could not be opened; the listing ends there.
    void Stop(const std::string& path) {
        ReportUnopenableFile(path, m_prompter);
        m_out.stopped = true;
    }

    void Flush() {
        if (!m_out.stopped && !m_files.Empty()) {
            const std::size_t n = m_files.Size();
            const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
            const auto threads = static_cast<unsigned>(
                std::min<std::size_t>({kMaxThreads, hw, n / kFilesPerThread + 1}));
            // This thread reads too, where the readers have not got to.
            CReadAhead<unsigned char> ahead(
                m_files, threads - 1, [this](CTextReader& reader, int folderFd, const char* name) {
                    return Test(reader, folderFd, name);
                });
            for (std::size_t i = 0; const std::optional<unsigned char> r = ahead.Next(); ++i) {
                if (!Take(*r, m_files.Name(i))) {
                    Stop(m_files.Path(i));
                    break;
                }
            }
        }
        m_files.Clear();
        m_newFolder = true;
    }

    const SchoolFilter& m_filter;
    IPrompter& m_prompter;
    SpellListing& m_out;
    CFolderFiles m_files;
    bool m_newFolder = true;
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
    out.folders.push_back(ResolveCaseTolerant(startDir));
    const std::string start = out.folders.front();
    AllNames all(out);
    WalkFolder(start, all);
    return out;
}

SpellListing ListSpellNames(const std::string& startDir, const SchoolFilter& filter,
                            IPrompter& prompter) {
    SpellListing out;
    if (startDir.empty()) return out;
    out.folders.push_back(ResolveCaseTolerant(startDir));
    const std::string start = out.folders.front();
    SchoolNames walk(filter, prompter, out);
    WalkFolder(start, walk);
    walk.Finish();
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

std::vector<LibraryNode> ListLibraryFolder(const std::string& dir) {
    std::vector<LibraryNode> nodes;
    if (dir.empty()) return nodes;
    for (DirEntry& entry : ListDirectory(ResolveCaseTolerant(dir))) {
        // The walk neither enters nor shows folder links.
        if (entry.isFolderLink) continue;
        LibraryNode& node = nodes.emplace_back();
        node.kind = entry.isDirectory ? LibraryNode::Kind::Folder : LibraryNode::Kind::File;
        node.text =
            entry.isDirectory ? std::move(entry.name) : std::string(NameBeforeFirstDot(entry.name));
    }
    std::stable_sort(nodes.begin(), nodes.end(), TextLess);
    return nodes;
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
