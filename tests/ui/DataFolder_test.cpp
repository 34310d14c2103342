#include "app/DataFolder.h"

#include <QtTest>
#include <filesystem>
#include <fstream>

#include "core/TempTree.h"

namespace fs = std::filesystem;

class DataFolderTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void chosenFolder() {
        TempTree tree({{"given/arvendo.cfg", "x"}, {"here/arvendo.cfg", "x"}});
        std::string error;
        QCOMPARE(ChooseDataFolder("given", "user", "", error), std::string("given"));
        QCOMPARE(ChooseDataFolder("missing", "user", "", error), std::string());
        QCOMPARE(error, std::string("the data folder \"missing\" does not exist"));
        fs::current_path("here");
        error.clear();
        QCOMPARE(ChooseDataFolder("", "../user", "", error), fs::current_path().string());
        QVERIFY(!fs::exists("../user"));
    }

    void userFolderFilledOnceFromTheSample() {
        TempTree tree({{"sample/arvendo.cfg", "sample"}, {"sample/Wizard/1/Sleep.txt", "Sleep"}});
        std::string error;
        const std::string user = tree.root() + "/home/Dravik/Arvendo";
        QCOMPARE(ChooseDataFolder("", user, "sample", error), user);
        QVERIFY(fs::exists(user + "/Wizard/1/Sleep.txt"));
        // What the user changed there stays on the next start.
        std::ofstream(user + "/arvendo.cfg") << "mine";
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
