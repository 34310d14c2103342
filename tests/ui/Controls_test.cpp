// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ui/Controls.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "support/ui/UiTest.h"

// The tests' control helpers: on a control that is there they act on it; on
// one that is missing, or of another kind, the test fails at the line that
// called the helper, and the test goes on to its end.

namespace {

// Set in the run of this program that plays a failing test.
const char kChild[] = "ARVENDO_CONTROLS_CHILD";

// A dialog with a line edit 1001 and a push button 1002.
struct Window {
    QWidget root;
    QLineEdit* edit = new QLineEdit(&root);
    QPushButton* button = new QPushButton(QStringLiteral("&Go"), &root);
    Window() {
        edit->setObjectName(QStringLiteral("1001"));
        button->setObjectName(QStringLiteral("1002"));
    }
};

using Step = std::function<int(Window&)>;  // calls a helper; returns the line it called from

}  // namespace

Q_DECLARE_METATYPE(Step)

class ControlsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { TimeThisTest(); }
    void cleanup() {
        const std::string left = FinishUiTest();
        QVERIFY2(left.empty(), left.c_str());
    }

    void actOnTheControlThatIsThere() {
        Window w;
        int clicks = 0;
        connect(w.button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        Type(&w.root, 1001, "Fire");
        QCOMPARE(Text(&w.root, 1001), QStringLiteral("Fire"));
        QCOMPARE(Ctl<QLineEdit>(&w.root, 1001), w.edit);
        Click(&w.root, 1002);
        QCOMPARE(clicks, 1);
        QVERIFY(Enabled(&w.root, 1002));
    }

    // What the child run does, one row per helper: a failure each.
    void failAtTheCallersLine_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("Ctl, none") << Step([](Window& w) {
            Ctl(&w.root, 9)->setEnabled(false);
            return __LINE__ - 1;
        }) << "no control 9 (QWidget)";
        QTest::newRow("Ctl, another kind") << Step([](Window& w) {
            Ctl<QPushButton>(&w.root, 1001)->click();
            return __LINE__ - 1;
        }) << "no control 1001 (QPushButton)";
        QTest::newRow("Combo") << Step([](Window& w) {
            Combo(&w.root, 1001)->setCurrentIndex(0);
            return __LINE__ - 1;
        }) << "no control 1001 (QComboBox)";
        QTest::newRow("Text") << Step([](Window& w) {
            Text(&w.root, 9);
            return __LINE__ - 1;
        }) << "no control 9";
        QTest::newRow("Type") << Step([](Window& w) {
            Type(&w.root, 9, "x");
            return __LINE__ - 1;
        }) << "no control 9";
        QTest::newRow("Enabled") << Step([](Window& w) {
            Enabled(&w.root, 9);
            return __LINE__ - 1;
        }) << "no control 9";
        QTest::newRow("Click, none") << Step([](Window& w) {
            Click(&w.root, 9);
            return __LINE__ - 1;
        }) << "no control 9 (QPushButton)";
        QTest::newRow("Click, disabled") << Step([](Window& w) {
            w.button->setEnabled(false);
            Click(&w.root, 1002);
            return __LINE__ - 1;
        }) << "button 1002 is disabled";
        QTest::newRow("Items") << Step([](Window& w) {
            Items(&w.root, 1001);
            return __LINE__ - 1;
        }) << "no control 1001 (QComboBox)";
        QTest::newRow("no window") << Step([](Window&) {
            Text(nullptr, 1001);
            return __LINE__ - 1;
        }) << "no window to find control 1001 in";
    }
    void failAtTheCallersLine() {
        QFETCH(Step, step);
        QFETCH(QString, message);
        if (qEnvironmentVariableIsSet(kChild)) {
            Window w;
            qInfo("called at line %d", step(w));
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("failAtTheCallersLine:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(20000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);  // no crash on a missing control
        QCOMPARE(child.exitCode(), 1);                       // one failed test
        const QRegularExpression called(QStringLiteral("called at line (\\d+)"));
        const QString line = called.match(out).captured(1);
        QVERIFY2(!line.isEmpty(), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("FAIL!  : ControlsTest::failAtTheCallersLine(%1) %2")
                                  .arg(QString::fromUtf8(QTest::currentDataTag()), message)),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Controls_test.cpp(%1)]").arg(line)), qPrintable(out));
    }
};

QTEST_MAIN(ControlsTest)
#include "Controls_test.moc"
