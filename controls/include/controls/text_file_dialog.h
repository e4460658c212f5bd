// TOpenTextFileDialog and TSaveTextFileDialog: modal file dialogs with an "Encoding:" row.
#pragma once

#include <QFileDialog>
#include <QFlags>
#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace redcode::controls {

// Where the dialogs report what they could not set up in the dialog they show; they carry on.
Q_DECLARE_LOGGING_CATEGORY(textFileDialogLog)

} // namespace redcode::controls

// What a dialog allows beyond picking a name.
enum TOpenOption {
    ofOverwritePrompt = 0x1, // the save dialog asks before a chosen file that exists is replaced
    ofHideReadOnly = 0x2,    // no read-only check box (the dialog never shows one)
    ofEnableSizing = 0x4,    // the user can resize the dialog
};
Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptions)

namespace redcode::controls {

// The file types both dialogs offer: label and pattern pairs, all separated by "|".
inline const QString kTextFileFilter =
    "All files (*.*)|*.*|Redcode files (*.red)|*.red|Text files (*.txt)|*.txt";

// The entries of the "Encoding:" row, in order.
inline const QStringList kTextFileEncodings = {"ANSI",  "ASCII", "Unicode", "Big Endian Unicode",
                                               "UTF-8", "UTF-7"};

// One file-type entry: the label shown in the list and the patterns of the files shown,
// separated by ";".
struct FileTypeEntry {
    QString label;
    QString pattern;
};

// The entries of a filter text; a label left without a pattern at the end is no entry.
QList<FileTypeEntry> ParseFilter(const QString& filter);

// Where a dialog of that outer size opens on a monitor: centred across it, with its top edge a
// third of the free height down. Both divisions round toward zero, also when the dialog is
// larger than the monitor.
QPoint DialogPosition(const QRect& monitor, const QSize& dialog);

} // namespace redcode::controls

// The state and settings both dialogs share. Each Execute builds a fresh dialog from them and
// takes back what the user chose; nothing is kept on disk by this class. On Windows that is the
// system's own file dialog; elsewhere it is Qt's own, into which the added row can be built.
class TTextFileDialog {
public:
    virtual ~TTextFileDialog() = default;
    TTextFileDialog(const TTextFileDialog&) = delete;
    TTextFileDialog& operator=(const TTextFileDialog&) = delete;

    // The full path of the chosen file after a confirmation; the name field starts with it.
    QString FileName;
    QString Filter = redcode::controls::kTextFileFilter;
    // 1-based entry of Filter, selected when the dialog opens and kept from each confirmation.
    int FilterIndex = 1;
    QStringList Encodings = redcode::controls::kTextFileEncodings;
    // 0-based entry of Encodings, shown when the dialog opens and kept whenever it closes.
    int EncodingIndex = 0;
    TOpenOptions Options;
    // Appended to a typed name without extension; empty means the name stays as typed.
    QString DefaultExt;
    // Empty means the platform's own title for opening or saving.
    QString Title;

    // Shows the dialog modally; true exactly when the user confirmed a file name, false also
    // when the dialog cannot be shown.
    bool Execute();

protected:
    TTextFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, TOpenOptions options);

    // Shows the prepared, placed Qt dialog and waits until it closes; true when it was
    // accepted. Tests override this to drive the real dialog while it is up. Windows shows the
    // system's dialog instead and never calls it.
    virtual bool Run(QFileDialog& dialog);

private:
    QPointer<QWidget> parent_;
    QFileDialog::AcceptMode mode_;
};

// Picks a file to load; accepts the name of a file that does not exist and never asks.
class TOpenTextFileDialog : public TTextFileDialog {
public:
    explicit TOpenTextFileDialog(QWidget* parent = nullptr);
};

// Picks a file to save to; asks before an existing file is replaced.
class TSaveTextFileDialog : public TTextFileDialog {
public:
    explicit TSaveTextFileDialog(QWidget* parent = nullptr);
};
