/*
 * Saves five entry fields of a form to a data file and loads them back, each way behind its own
 * file dialog. Both ways get the fields from entryFields, so an array position means the same
 * field in saving and loading. The dialog runs first: on Cancel no field is looked up and no file
 * is touched.
 */
#include "datafile/commands/pmd_commands.h"

#include "datafile/pmd_file.h"
#include "platform/exceptions.h"
#include "platform/qt/file_dialogs.h"

#include <QLineEdit>

#include <array>

namespace velkaro {

namespace {

const char* const kFilterPmd = "Propeller-Motor-Daten (*.pmd)|*.pmd";
const char* const kFilterPmdAndAll = "Propeller-Motor-Daten (*.pmd)|*.pmd|Alle Dateien|*.*";

// The record order is the order of the field names, Edit1 to Edit5.
std::array<QLineEdit*, 5> entryFields(QWidget& form) {
    std::array<QLineEdit*, 5> fields{};
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("Edit") + QString::number(n);
        // findChild gives null when no QLineEdit has this name, even if a widget of another class
        // does; throwing here spares the callers a null check.
        fields[n - 1] = form.findChild<QLineEdit*>(name);
        if (!fields[n - 1]) {
            throw Exception("No entry field " + name.toStdString());
        }
    }
    return fields;
}

} // namespace

void savePropMotorData(Dialogs& dialogs, QWidget& form) {
    TSaveDialog dialog(dialogs);
    dialog.Filter = QString::fromLatin1(kFilterPmd);
    dialog.DefaultExt = QStringLiteral("pmd");
    if (!dialog.Execute()) {
        return;
    }
    PmdFields texts;
    const auto fields = entryFields(form);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        texts[i] = fields[i]->text().toStdString();
    }
    savePmdFile(dialog.FileName.toStdString(), texts);
}

void loadPropMotorData(Dialogs& dialogs, QWidget& form) {
    TOpenDialog dialog(dialogs);
    dialog.Filter = QString::fromLatin1(kFilterPmdAndAll);
    if (!dialog.Execute()) {
        return;
    }
    // Looked up before the file is read, so a missing field also throws with no text replaced.
    const auto fields = entryFields(form);
    // Read whole before any field changes: a refused file changes nothing.
    const PmdFields texts = loadPmdFile(dialog.FileName.toStdString());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(QString::fromStdString(texts[i]));
    }
}

} // namespace velkaro
