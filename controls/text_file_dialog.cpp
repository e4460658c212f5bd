// The text-file dialogs' settings, filter and placement, shared by the dialog of each platform.
#include "controls/text_file_dialog.h"

namespace redcode::controls {

// Each platform's Execute splits its filter text and places its window with the helpers here,
// while the constructors fix the mode and starting options it reads.
Q_LOGGING_CATEGORY(textFileDialogLog, "redcode.textfiledialog")

QList<FileTypeEntry> ParseFilter(const QString& filter) {
    QList<FileTypeEntry> entries;
    if (filter.isEmpty()) {
        return entries;
    }
    // Empty parts are kept, so a blank label or pattern does not shift the pairs after it.
    const QStringList parts = filter.split(u'|');
    // "Text|*.txt|All" gives one entry: a last label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries.append({parts[i], parts[i + 1]});
    }
    return entries;
}

// A 600x400 dialog on a 1920x1080 monitor at 0,0 goes to 660,226; one larger than the monitor
// starts beyond its left or top edge.
QPoint DialogPosition(const QRect& monitor, const QSize& dialog) {
    // C++ integer division truncates toward zero.
    return {monitor.left() + (monitor.width() - dialog.width()) / 2,
            monitor.top() + (monitor.height() - dialog.height()) / 3};
}

} // namespace redcode::controls

TTextFileDialog::TTextFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                 TOpenOptions options)
    : Options(options), parent_(parent), mode_(mode) {}

bool TTextFileDialog::Run(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

TOpenTextFileDialog::TOpenTextFileDialog(QWidget* parent)
    : TTextFileDialog(parent, QFileDialog::AcceptOpen, ofHideReadOnly | ofEnableSizing) {}

// ofOverwritePrompt makes the dialog ask before an existing file is replaced.
TSaveTextFileDialog::TSaveTextFileDialog(QWidget* parent)
    : TTextFileDialog(parent, QFileDialog::AcceptSave,
                      ofOverwritePrompt | ofHideReadOnly | ofEnableSizing) {}
