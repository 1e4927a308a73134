// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/application.h"
#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace velkaro {

// The process runs with "-reverse" on its command line (see CMakeLists.txt),
// and with HOME and XDG_CONFIG_HOME in empty folders of its own (see main).
class QtRuntimeTest : public QObject {
    Q_OBJECT

  public:
    QtRuntimeTest(QString home, QString config)
        : home_(std::move(home)), config_(std::move(config)) {}

  private slots:
    // Qt would take -reverse as a request for right-to-left layout, so a left-to-right direction
    // shows that the option did not reach it.
    void qtSeesNoCommandLine() {
        QCOMPARE(QCoreApplication::arguments(), QStringList{QStringLiteral("velkaro")});
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    void fileDialogsLeaveNoSettingsBehind() {
        QtDialogs dialogs(QStringLiteral("Velkaro V1.2"));
        const QString chosen = home_ + QStringLiteral("/boat.pmd");
        for (const auto kind : {FileDialogRequest::Kind::Save, FileDialogRequest::Kind::Open}) {
            // fileName blocks until its dialog closes, so the answer has to come from a timer that
            // fires inside the dialog's event loop. A tick that finds no file dialog in front does
            // nothing, and the next one tries again.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    // Stopped first, so no later tick answers the same dialog again.
                    answer.stop();
                    dialog->selectFile(chosen);
                    // accept is protected in QFileDialog, so it is called by name as a slot.
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            });
            answer.start(5);
            const std::optional<QString> name = dialogs.fileName(
                {kind, QStringLiteral("Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*")});
            // The test creates no boat.pmd, so Open too must hand back a name with no file behind
            // it.
            QCOMPARE(name, std::optional<QString>(chosen));
        }
        QCOMPARE(entriesBelow(home_), QStringList());
        QCOMPARE(entriesBelow(config_), QStringList());
    }

  private:
    static QStringList entriesBelow(const QString& folder) {
        QStringList entries;
        // Hidden entries count as well, so a settings folder whose name starts with a dot is
        // found.
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            entries << it.next();
        }
        return entries;
    }

    QString home_;
    QString config_;
};

} // namespace velkaro

int main(int, char** argv) {
    char home[] = "/tmp/velkaro-home-XXXXXX";
    char config[] = "/tmp/velkaro-config-XXXXXX";
    if (!::mkdtemp(home) || !::mkdtemp(config)) {
        return 1;
    }
    ::setenv("HOME", home, 1);
    ::setenv("XDG_CONFIG_HOME", config, 1);
    int status = 1;
    {
        // Built after both variables are set, so Qt looks for its settings in the temporary
        // folders; the block ends its life before those folders are removed.
        const velkaro::QtRuntime runtime;
        velkaro::QtRuntimeTest test(QString::fromLocal8Bit(home), QString::fromLocal8Bit(config));
        // QtTest is given only the program name; the rest was for Qt to ignore.
        status = QTest::qExec(&test, 1, argv);
    }
    QDir(QString::fromLocal8Bit(home)).removeRecursively();
    QDir(QString::fromLocal8Bit(config)).removeRecursively();
    return status;
}

#include "qt_runtime_test.moc"
