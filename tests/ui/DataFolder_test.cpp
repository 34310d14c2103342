/*
 * Tests how the program settles on its data folder and how it reads the command line that can name
 * one. The folder tests build a small tree of files and check both the path returned and, on
 * failure, the empty path with its error text. The command-line test is driven by a table:
 * `commandLine_data` fills the rows, and Qt Test runs `commandLine` once for each. The last test
 * calls the chooser twice on the same user folder, since its point is what the second start leaves
 * alone.
 */
#include "app/DataFolder.h"

#include <QtTest>
#include <filesystem>
#include <fstream>

#include "core/TempTree.h"

namespace fs = std::filesystem;

class DataFolderTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A folder named outright is returned just as it was given. With no name, the current folder
    // is taken if it holds `arvendo.cfg`, ahead of the user folder.
    void chosenFolder() {
        TempTree tree({{"given/arvendo.cfg", "x"}, {"here/arvendo.cfg", "x"}});
        std::string error;
        QCOMPARE(ChooseDataFolder("given", "user", "", error), std::string("given"));
        QCOMPARE(ChooseDataFolder("missing", "user", "", error), std::string());
        QCOMPARE(error, std::string("the data folder \"missing\" does not exist"));
        // Emptied so that the next comparison cannot pass or fail on a message left from the call
        // before.
        error.clear();
        QCOMPARE(ChooseDataFolder("given/arvendo.cfg", "user", "", error), std::string());
        QCOMPARE(error, std::string("the data folder \"given/arvendo.cfg\" is not a folder"));
        fs::current_path("here");
        error.clear();
        QCOMPARE(ChooseDataFolder("", "../user", "", error), fs::current_path().string());
        // Choosing the current folder must not create the user folder as a side effect.
        QVERIFY(!fs::exists("../user"));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        // Folder and error default to empty, so a row names only what its case should produce.
        const auto row = [](const char* name, QStringList args, A action, QString folder = {},
                            QString error = {}) {
            QTest::newRow(name) << args << static_cast<int>(action) << folder << error;
        };
        row("none", {}, A::Run);
        row("data", {"--data", "lib"}, A::Run, "lib");
        row("data=", {"--data=my lib"}, A::Run, "my lib");
        row("last data wins", {"--data", "a", "--data", "b"}, A::Run, "b");
        row("help", {"--help"}, A::Help);
        row("short help", {"-h"}, A::Help);
        row("version", {"--version"}, A::Version);
        // Arguments are read from left to right and help ends the reading, so the unknown one
        // after it raises no error.
        row("help before a bad argument", {"--help", "--bogus"}, A::Help);
        row("data without a value", {"--data"}, A::Error, {}, "--data needs a folder: --data DIR");
        row("empty data", {"--data", ""}, A::Error, {}, "--data was given an empty folder name");
        row("empty data=", {"--data="}, A::Error, {}, "--data was given an empty folder name");
        row("unknown", {"--bogus"}, A::Error, {}, "unknown argument \"--bogus\"");
        row("unknown after data", {"--data", "lib", "x"}, A::Error, {}, "unknown argument \"x\"");
    }

    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, folder);
        QFETCH(QString, error);
        // The first entry stands for the program name, as in `main`, and must not be taken for an
        // argument.
        std::vector<std::string> bytes{"arvendo"};
        for (const QString& a : args) bytes.push_back(a.toStdString());
        // The pointers are collected only once `bytes` is complete, because a growing vector may
        // move its strings and leave earlier pointers dangling.
        std::vector<const char*> argv;
        for (const std::string& b : bytes) argv.push_back(b.c_str());
        const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        QCOMPARE(static_cast<int>(parsed.action), action);
        QCOMPARE(QString::fromStdString(parsed.dataFolder), folder);
        QCOMPARE(QString::fromStdString(parsed.error), error);
    }

    void usageTellsEveryOption() {
        const std::string usage = UsageText();
        // The part searched for doubles as the failure message, so a failing run names what the
        // text lacks.
        for (const char* part : {"Usage: arvendo", "--data DIR", "--help", "--version",
                                 "arvendo.cfg", ".local/share/Dravik/Arvendo"})
            QVERIFY2(usage.find(part) != std::string::npos, part);
        QCOMPARE(usage.back(), '\n');
    }

    void userFolderFilledOnceFromTheSample() {
        // The sample has a nested file to show that whole subfolders are copied. The user folder's
        // parents do not exist yet either, so they have to be created too.
        TempTree tree({{"sample/arvendo.cfg", "sample"}, {"sample/Wizard/1/Sleep.txt", "Sleep"}});
        std::string error;
        const std::string user = tree.root() + "/home/Dravik/Arvendo";
        QCOMPARE(ChooseDataFolder("", user, "sample", error), user);
        QVERIFY(fs::exists(user + "/Wizard/1/Sleep.txt"));
        // What the user changed there stays on the next start.
        std::ofstream(user + "/arvendo.cfg") << "mine";
        // The temporary stream above closes at the end of its statement, so "mine" is on disk by
        // now. The deleted spell checks that a second start does not restore files from the
        // sample.
        fs::remove(user + "/Wizard/1/Sleep.txt");
        QCOMPARE(ChooseDataFolder("", user, "sample", error), user);
        std::ifstream in(user + "/arvendo.cfg");
        std::string content;
        in >> content;
        QCOMPARE(content, std::string("mine"));
        QVERIFY(!fs::exists(user + "/Wizard/1/Sleep.txt"));
    }
};

QTEST_MAIN(DataFolderTest)
#include "DataFolder_test.moc"
