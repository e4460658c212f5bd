// TOpenTextFileDialog and TSaveTextFileDialog: modal file dialogs with an "Encoding:" row.
#include "platform/widgets/text_file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

// The name filter Qt's dialog is given for one entry. The label is shown as it is written
// because the dialog hides the "(...)" that follows it. Each pattern is one of the files shown;
// "*.*" means every file, as it does in the filter text, not only names with a dot.
// The patterns begin with "/", which matches no file name: Qt's save dialog swaps the typed
// name's extension for the first pattern's when the user picks another file type, and a first
// pattern without an extension stops that, so the name stays as the user typed it.
QString QtNameFilter(const FileTypeEntry& entry) {
    QStringList patterns{"/"};
    for (const QString& part : entry.pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty()) {
            patterns.append(pattern == "*.*" ? "*" : pattern);
        }
    }
    if (patterns.size() == 1) {
        patterns.append("*");
    }
    return entry.label + " (" + patterns.join(u' ') + ")";
}

// The monitor the dialog opens on: that of the active window, else the parent's, else the
// primary one.
QScreen* MonitorFor(QWidget* parent) {
    if (QWidget* active = QApplication::activeWindow()) {
        return active->screen();
    }
    if (parent) {
        return parent->screen();
    }
    return QGuiApplication::primaryScreen();
}

// Adds the "Encoding:" row under the file-type row and returns its list. Sharing the
// file-type list's grid column keeps both lists equally wide whatever the dialog's size.
QComboBox* AddEncodingRow(QFileDialog& dialog, const QStringList& encodings, int index) {
    auto* label = new QLabel("Encoding:", &dialog);
    label->setObjectName("encodingLabel");
    auto* list = new QComboBox(&dialog);
    list->setObjectName("encodingCombo");
    list->setEditable(false);
    list->addItems(encodings);
    list->setCurrentIndex(index >= 0 && index < encodings.size() ? index : 0);
    label->setBuddy(list);

    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* typeLabel = dialog.findChild<QLabel*>("fileTypeLabel");
    auto* typeList = dialog.findChild<QComboBox*>("fileTypeCombo");
    const int labelAt = grid && typeLabel ? grid->indexOf(typeLabel) : -1;
    const int listAt = grid && typeList ? grid->indexOf(typeList) : -1;
    if (labelAt >= 0 && listAt >= 0) {
        int row = 0, labelColumn = 0, listColumn = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(labelAt, &row, &labelColumn, &rowSpan, &columnSpan);
        grid->getItemPosition(listAt, &row, &listColumn, &rowSpan, &columnSpan);
        const int newRow = grid->rowCount();
        label->setAlignment(typeLabel->alignment());
        list->setSizePolicy(typeList->sizePolicy());
        grid->addWidget(label, newRow, labelColumn);
        grid->addWidget(list, newRow, listColumn, 1, columnSpan);
        QWidget::setTabOrder(typeList, list);
    } else if (grid) {
        // A dialog laid out differently still gets the row, at its bottom.
        const int newRow = grid->rowCount();
        grid->addWidget(label, newRow, 0);
        grid->addWidget(list, newRow, 1);
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(label);
        dialog.layout()->addWidget(list);
    }
    return list;
}

} // namespace

QList<FileTypeEntry> ParseFilter(const QString& filter) {
    QList<FileTypeEntry> entries;
    if (filter.isEmpty()) {
        return entries;
    }
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries.append({parts[i], parts[i + 1]});
    }
    return entries;
}

QPoint DialogPosition(const QRect& monitor, const QSize& dialog) {
    // C++ integer division truncates toward zero.
    return {monitor.left() + (monitor.width() - dialog.width()) / 2,
            monitor.top() + (monitor.height() - dialog.height()) / 3};
}

TTextFileDialog::TTextFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                 TOpenOptions options)
    : Options(options), parent_(parent), mode_(mode) {}

bool TTextFileDialog::Execute() {
    QFileDialog dialog(parent_);
    // Qt's own dialog, not the desktop's, so that the encoding row can be added to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode_);
    // Any name is accepted, also for opening: loading a missing file then fails with its error.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.testFlag(ofOverwritePrompt));
    dialog.setDefaultSuffix(DefaultExt);
    if (!Title.isEmpty()) {
        dialog.setWindowTitle(Title);
    }

    const QList<FileTypeEntry> entries = ParseFilter(Filter);
    QStringList nameFilters;
    for (const FileTypeEntry& entry : entries) {
        nameFilters.append(QtNameFilter(entry));
    }
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        const bool inRange = FilterIndex >= 1 && FilterIndex <= nameFilters.size();
        dialog.selectNameFilter(nameFilters[inRange ? FilterIndex - 1 : 0]);
    }

    if (!FileName.isEmpty()) {
        // Start in the named file's folder with its name in the field; a bare name starts
        // wherever the dialog would start anyway.
        const QFileInfo start(FileName);
        auto* nameField = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (start.fileName() == FileName) {
            dialog.selectFile(FileName);
        } else if (QFileInfo(start.absolutePath()).isDir() || !nameField) {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        } else {
            // The folder is gone: the dialog would show another one and join the name to it,
            // so the whole path stays in the field and confirming keeps it.
            nameField->setText(QDir::toNativeSeparators(start.absoluteFilePath()));
        }
    }

    QComboBox* encodingList = nullptr;
    if (!Encodings.isEmpty()) {
        encodingList = AddEncodingRow(dialog, Encodings, EncodingIndex);
    }

    // The size it opens with is fixed here, so that showing it moves nothing: Qt's own size,
    // grown where the added row needs more.
    dialog.resize(dialog.size().expandedTo(dialog.sizeHint()));
    if (Options.testFlag(ofEnableSizing)) {
        dialog.setSizeGripEnabled(true);
    } else {
        dialog.setFixedSize(dialog.size());
    }
    // The native window exists from here on, so its frame is counted where the platform knows
    // it before the dialog is shown.
    dialog.winId();
    if (QScreen* monitor = MonitorFor(parent_)) {
        dialog.move(DialogPosition(monitor->geometry(), dialog.frameGeometry().size()));
    }

    // What the user confirmed is taken as the dialog reports it on acceptance: its selection
    // can still change while the dialog closes.
    auto* typeList = dialog.findChild<QComboBox*>("fileTypeCombo");
    QString confirmedName;
    qsizetype confirmedType = -1;
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, [&](const QStringList& files) {
        confirmedName = files.value(0);
        if (typeList) {
            confirmedType = typeList->currentIndex();
        } else {
            // Qt names the selected entry by the text it shows, which is the label.
            const QString selected = dialog.selectedNameFilter();
            for (qsizetype i = 0; i < entries.size() && confirmedType < 0; ++i) {
                if (entries[i].label == selected || nameFilters[i] == selected) {
                    confirmedType = i;
                }
            }
        }
    });

    const bool accepted = Run(dialog);
    if (encodingList) {
        EncodingIndex = encodingList->currentIndex();
    }
    if (!accepted || confirmedName.isEmpty()) {
        return false;
    }
    // The path as the system writes it: Qt's dialog separates with "/" on every platform.
    FileName = QDir::toNativeSeparators(confirmedName);
    if (confirmedType >= 0 && confirmedType < nameFilters.size()) {
        FilterIndex = static_cast<int>(confirmedType) + 1;
    }
    return true;
}

bool TTextFileDialog::Run(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

TOpenTextFileDialog::TOpenTextFileDialog(QWidget* parent)
    : TTextFileDialog(parent, QFileDialog::AcceptOpen, ofHideReadOnly | ofEnableSizing) {}

TSaveTextFileDialog::TSaveTextFileDialog(QWidget* parent)
    : TTextFileDialog(parent, QFileDialog::AcceptSave,
                      ofOverwritePrompt | ofHideReadOnly | ofEnableSizing) {}
