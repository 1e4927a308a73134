#pragma once

class QWidget;

namespace velkaro {

class Dialogs;

// "Prop-Motor-Daten speichern": asks for a file name and writes the texts of
// the fields named "Edit1" to "Edit5" of `form` into it. Cancel touches
// nothing. Throws EFCreateError or EFileError; the old file is then unchanged.
void savePropMotorData(Dialogs& dialogs, QWidget& form);

// "Prop-Motor-Daten laden": asks for a file name and puts its five texts into
// the fields "Edit1" to "Edit5". Cancel touches nothing; a file that cannot be
// opened or is no complete data file throws, with every field unchanged.
void loadPropMotorData(Dialogs& dialogs, QWidget& form);

} // namespace velkaro
