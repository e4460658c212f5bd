// Tests of the text-file dialogs, driven through the real dialog while it is shown.
#include "controls/text_file_dialog.h"

#include "qt_test_support/message_box_answerer.h"
#include "qt_test_support/self_answering_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <utility>

using redcode::controls::DialogPosition;
using redcode::controls::kTextFileEncodings;
using redcode::controls::textFileDialogLog;

namespace {

using redcode::test_support::MessageBoxAnswerer;
using redcode::test_support::NameField;
using redcode::test_support::SelfAnsweringDialog;
using Script = redcode::test_support::DialogScript;

std::unique_ptr<TTextFileDialog> MakeDialog(const QString& kind, QWidget* parent, Script script) {
    if (kind == "open") {
        return std::make_unique<SelfAnsweringDialog<TOpenTextFileDialog>>(parent,
                                                                          std::move(script));
    }
    return std::make_unique<SelfAnsweringDialog<TSaveTextFileDialog>>(parent, std::move(script));
}

bool LeftOpen(const TTextFileDialog& dialog) {
    if (auto* open = dynamic_cast<const SelfAnsweringDialog<TOpenTextFileDialog>*>(&dialog)) {
        return open->leftOpen;
    }
    return dynamic_cast<const SelfAnsweringDialog<TSaveTextFileDialog>&>(dialog).leftOpen;
}

// The dialog's parts, as the user finds them.
QComboBox* TypeList(QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>("fileTypeCombo");
}
QLabel* TypeLabel(QFileDialog& dialog) {
    return dialog.findChild<QLabel*>("fileTypeLabel");
}
QComboBox* EncodingList(QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>("encodingCombo");
}
QLabel* EncodingLabel(QFileDialog& dialog) {
    return dialog.findChild<QLabel*>("encodingLabel");
}

QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; list && i < list->count(); ++i) {
        entries.append(list->itemText(i));
    }
    return entries;
}

// Moves a drop-down list to an entry with the keyboard, as a user would.
void PickEntry(QComboBox* list, int index) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(list, Qt::Key_Down);
    }
}

// Types a name over the field's text, a key per character (one without a key of its own, as
// "\u00e9", comes as its text alone, as an input method sends it).
void TypeName(QFileDialog& dialog, const QString& name) {
    QLineEdit* field = NameField(dialog);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : name) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(field, character.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
        }
    }
}

// The "Open" or "Save" button.
void Confirm(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            button->click();
            return;
        }
    }
}

// The names the dialog lists in its current folder, once its model has read them.
QStringList ListedNames(QFileDialog& dialog, int expectedCount) {
    auto* view = dialog.findChild<QListView*>("listView");
    auto names = [view] {
        QStringList listed;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            listed.append(view->model()->index(row, 0, root).data().toString());
        }
        listed.sort();
        return listed;
    };
    // A count that never comes shows in the comparison of the names.
    (void)QTest::qWaitFor([&] { return names().size() == expectedCount; }, 2000);
    return names();
}

// The dialogs' critical messages seen during the current test, and the handler that shows
// them. Messages of the platform's own (Wine's missing calls) are not the dialogs' to answer for.
QStringList criticalMessages;
QtMessageHandler previousHandler = nullptr;

} // namespace

class TextFileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void PositionIsCentredAcrossAndAThirdDown_data();
    void PositionIsCentredAcrossAndAThirdDown();
    void OpensModalPlacedAndTitledByThePlatform_data();
    void OpensModalPlacedAndTitledByThePlatform();
    void ConfirmTakesThePathTheFileTypeAndTheEncoding_data();
    void ConfirmTakesThePathTheFileTypeAndTheEncoding();
    void ClosingWithoutConfirmKeepsNameAndTypeButTakesTheEncoding_data();
    void ClosingWithoutConfirmKeepsNameAndTypeButTakesTheEncoding();
    void NameIsTakenAsTyped_data();
    void NameIsTakenAsTyped();
    void FileTypesListTheirFiles_data();
    void FileTypesListTheirFiles();
    void OnlySaveAsksBeforeReplacingAFile_data();
    void OnlySaveAsksBeforeReplacingAFile();
    void SaveStaysOpenWhenReplacingIsDeclined();
    void APickedFolderIsEnteredWhateverTheFieldHolds_data();
    void APickedFolderIsEnteredWhateverTheFieldHolds();
    void ANameIsOneFileWhateverItsCharacters_data();
    void ANameIsOneFileWhateverItsCharacters();
    void TheOwnersControlsKeepSharingItsNativeWindow();
    void EncodingRowSitsUnderTheFileTypeRowAsWide();

private:
    // As the program names files: with the system's own separators.
    QString InFolder(const QString& name) const {
        return QDir::toNativeSeparators(folder_->path() + "/" + name);
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QWidget> window_;
};

void TextFileDialogTest::initTestCase() {
    // Qt's dialog keeps its history among the user's settings; keep the tests out of them.
    QStandardPaths::setTestModeEnabled(true);
    // The dialog reports what it could not set up in Qt's dialog as a critical message and
    // carries on; here each such message fails the test it came in.
    previousHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtCriticalMsg && context.category != nullptr &&
                std::strcmp(context.category, textFileDialogLog().categoryName()) == 0) {
                criticalMessages.append(message);
            }
            previousHandler(type, context, message);
        });
}

// A folder with a Redcode file, a text file and a name without a dot, and an active window
// that owns the dialogs.
void TextFileDialogTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    for (const char* name : {"a.red", "b.txt", "Makefile"}) {
        QFile file(InFolder(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(QTest::qWaitFor([this] { return window_->isActiveWindow(); }));
}

void TextFileDialogTest::cleanup() {
    window_.reset();
    folder_.reset();
    const QStringList messages = std::exchange(criticalMessages, {});
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
}

void TextFileDialogTest::PositionIsCentredAcrossAndAThirdDown_data() {
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("even room") << QRect(0, 0, 1920, 1080) << QSize(620, 450) << QPoint(650, 210);
    QTest::newRow("odd room truncates")
        << QRect(0, 0, 1280, 1024) << QSize(631, 450) << QPoint(324, 191);
    QTest::newRow("monitor left of and above the primary")
        << QRect(-1280, -200, 1280, 1024) << QSize(620, 450) << QPoint(-950, -9);
    QTest::newRow("exactly the monitor's size")
        << QRect(1920, 0, 800, 600) << QSize(800, 600) << QPoint(1920, 0);
    // (-5)/2 is -2 and (-7)/3 is -2: toward zero, not down to -3.
    QTest::newRow("larger than the monitor")
        << QRect(0, 0, 800, 600) << QSize(805, 607) << QPoint(-2, -2);
    QTest::newRow("larger, on a second monitor")
        << QRect(1920, 100, 800, 600) << QSize(1000, 1000) << QPoint(1820, -33);
}

void TextFileDialogTest::PositionIsCentredAcrossAndAThirdDown() {
    QFETCH(QRect, monitor);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, position);
    QCOMPARE(DialogPosition(monitor, dialog), position);
}

void TextFileDialogTest::OpensModalPlacedAndTitledByThePlatform_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("open") << "open"
                          << "Open";
    QTest::newRow("save") << "save"
                          << "Save As";
}

void TextFileDialogTest::OpensModalPlacedAndTitledByThePlatform() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QString shownTitle;
    QPoint placed, expected;
    bool modal = false, ownedByWindow = false, sizeGrip = false, blocksWindow = false;
    auto dialog = MakeDialog(kind, window_.get(), [&](QFileDialog& shown) {
        shownTitle = shown.windowTitle();
        placed = shown.frameGeometry().topLeft();
        expected = DialogPosition(window_->screen()->geometry(), shown.frameGeometry().size());
        modal = shown.isModal() && shown.windowModality() == Qt::ApplicationModal;
        ownedByWindow = shown.parentWidget() == window_.get();
        sizeGrip = shown.isSizeGripEnabled();
        blocksWindow = QApplication::activeModalWidget() == &shown;
        shown.reject();
    });
    QVERIFY(!dialog->Execute());
    QCOMPARE(shownTitle, title);
    QCOMPARE(placed, expected);
    QVERIFY(modal);
    QVERIFY(blocksWindow);
    QVERIFY(ownedByWindow);
    QVERIFY(sizeGrip);
}

void TextFileDialogTest::ConfirmTakesThePathTheFileTypeAndTheEncoding_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("open") << "open";
    QTest::newRow("save") << "save";
}

// A confirmation keeps the full path, the file type and the encoding, and the next showing of
// the same dialog starts on all three.
void TextFileDialogTest::ConfirmTakesThePathTheFileTypeAndTheEncoding() {
    QFETCH(QString, kind);
    struct Start {
        QString name, folder;
        QStringList types, encodings;
        int type = -1, encoding = -1;
    };
    auto readStart = [](QFileDialog& shown) {
        return Start{NameField(shown)->text(),        shown.directory().absolutePath(),
                     Entries(TypeList(shown)),        Entries(EncodingList(shown)),
                     TypeList(shown)->currentIndex(), EncodingList(shown)->currentIndex()};
    };

    Start first, second;
    int showing = 0;
    auto dialog = MakeDialog(kind, window_.get(), [&](QFileDialog& shown) {
        if (++showing == 2) {
            second = readStart(shown);
            shown.reject();
            return;
        }
        first = readStart(shown);
        PickEntry(TypeList(shown), 1);
        PickEntry(EncodingList(shown), 4);
        TypeName(shown, "c.red");
        Confirm(shown);
    });
    dialog->FileName = InFolder("a.red");
    QVERIFY(dialog->Execute());
    QCOMPARE(first.name, "a.red");
    QCOMPARE(first.folder, folder_->path());
    QCOMPARE(first.types,
             QStringList({"All files (*.*)", "Redcode files (*.red)", "Text files (*.txt)"}));
    QCOMPARE(first.type, 0);
    QCOMPARE(first.encodings, kTextFileEncodings);
    QCOMPARE(first.encoding, 0);
    QCOMPARE(dialog->FileName, InFolder("c.red"));
    QCOMPARE(dialog->FilterIndex, 2);
    QCOMPARE(dialog->EncodingIndex, 4);

    QVERIFY(!dialog->Execute());
    QCOMPARE(second.name, "c.red");
    QCOMPARE(second.folder, folder_->path());
    QCOMPARE(second.type, 1);
    QCOMPARE(second.encoding, 4);
}

void TextFileDialogTest::ClosingWithoutConfirmKeepsNameAndTypeButTakesTheEncoding_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("closing");
    QTest::newRow("open, Cancel") << "open"
                                  << "cancel";
    QTest::newRow("save, Cancel") << "save"
                                  << "cancel";
    QTest::newRow("open, Esc") << "open"
                               << "escape";
    QTest::newRow("save, window closed") << "save"
                                         << "close";
}

void TextFileDialogTest::ClosingWithoutConfirmKeepsNameAndTypeButTakesTheEncoding() {
    QFETCH(QString, kind);
    QFETCH(QString, closing);
    auto dialog = MakeDialog(kind, window_.get(), [&](QFileDialog& shown) {
        PickEntry(TypeList(shown), 0);
        PickEntry(EncodingList(shown), 5);
        TypeName(shown, "other.red");
        if (closing == "cancel") {
            shown.findChild<QDialogButtonBox*>("buttonBox")
                ->button(QDialogButtonBox::Cancel)
                ->click();
        } else if (closing == "escape") {
            QTest::keyClick(EncodingList(shown), Qt::Key_Escape);
        } else {
            shown.close();
        }
    });
    dialog->FileName = InFolder("b.txt");
    dialog->FilterIndex = 3;
    dialog->EncodingIndex = 1;
    QVERIFY(!dialog->Execute());
    QVERIFY(!LeftOpen(*dialog));
    QCOMPARE(dialog->FileName, InFolder("b.txt"));
    QCOMPARE(dialog->FilterIndex, 3);
    QCOMPARE(dialog->EncodingIndex, 5);
}

// No extension is added or swapped, whatever file type is picked before or after typing.
void TextFileDialogTest::NameIsTakenAsTyped_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("startType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pickedType");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("open, Redcode files, no extension")
        << "open" << 2 << "warrior" << 1 << "warrior";
    QTest::newRow("save, Redcode files, no extension")
        << "save" << 2 << "warrior" << 1 << "warrior";
    QTest::newRow("save, text files picked after typing .red")
        << "save" << 2 << "x.red" << 2 << "x.red";
    QTest::newRow("save, all files picked after typing .red")
        << "save" << 3 << "x.red" << 0 << "x.red";
    QTest::newRow("save, Redcode files picked again after typing .txt")
        << "save" << 2 << "y.txt" << 1 << "y.txt";
    QTest::newRow("save, a subfolder path") << "save" << 1 << "sub/z" << 1 << "sub/z";
}

void TextFileDialogTest::NameIsTakenAsTyped() {
    QFETCH(QString, kind);
    QFETCH(int, startType);
    QFETCH(QString, typed);
    QFETCH(int, pickedType);
    QFETCH(QString, chosen);
    QVERIFY(QDir(folder_->path()).mkdir("sub"));
    QString shownName;
    auto dialog = MakeDialog(kind, window_.get(), [&](QFileDialog& shown) {
        TypeName(shown, typed);
        PickEntry(TypeList(shown), pickedType);
        shownName = NameField(shown)->text();
        Confirm(shown);
    });
    dialog->FileName = InFolder("a.red");
    dialog->FilterIndex = startType;
    QVERIFY(dialog->Execute());
    QCOMPARE(shownName, typed);
    QCOMPARE(dialog->FileName, InFolder(chosen));
    QCOMPARE(dialog->FilterIndex, pickedType + 1);
}

// "*.*" stands for every file, names without a dot included.
void TextFileDialogTest::FileTypesListTheirFiles_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("All files") << 0 << QStringList({"Makefile", "a.red", "b.txt"});
    QTest::newRow("Redcode files") << 1 << QStringList({"a.red"});
    QTest::newRow("Text files") << 2 << QStringList({"b.txt"});
}

void TextFileDialogTest::FileTypesListTheirFiles() {
    QFETCH(int, type);
    QFETCH(QStringList, listed);
    QStringList names;
    auto dialog = MakeDialog("open", window_.get(), [&](QFileDialog& shown) {
        names = ListedNames(shown, static_cast<int>(listed.size()));
        shown.reject();
    });
    // A name that is not there: the file in the name field is listed whatever the type.
    dialog->FileName = InFolder("new.red");
    dialog->FilterIndex = type + 1;
    QVERIFY(!dialog->Execute());
    QCOMPARE(names, listed);
}

// The name a failed load left behind is offered and taken without a question; only the save
// dialog asks about a file that exists.
void TextFileDialogTest::OnlySaveAsksBeforeReplacingAFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("asks");
    QTest::newRow("open, existing") << "open"
                                    << "a.red"
                                    << "a.red" << false;
    QTest::newRow("open, missing") << "open"
                                   << "missing.red"
                                   << "missing.red" << false;
    QTest::newRow("save, existing") << "save"
                                    << "a.red"
                                    << "a.red" << true;
    QTest::newRow("save, missing") << "save"
                                   << "missing.red"
                                   << "missing.red" << false;
    // The whole path is offered, so that the name is not moved into another folder.
    QTest::newRow("save, missing folder") << "save"
                                          << "gone/x.red"
                                          << "<full path>" << false;
}

void TextFileDialogTest::OnlySaveAsksBeforeReplacingAFile() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, offered);
    QFETCH(bool, asks);
    MessageBoxAnswerer answerer(QMessageBox::Yes);
    QString shownName;
    auto dialog = MakeDialog(kind, window_.get(), [&](QFileDialog& shown) {
        shownName = NameField(shown)->text();
        Confirm(shown);
    });
    dialog->FileName = InFolder(name);
    QVERIFY(dialog->Execute());
    QCOMPARE(shownName, offered == "<full path>" ? InFolder(name) : offered);
    QCOMPARE(dialog->FileName, InFolder(name));
    QCOMPARE(answerer.seen.size(), asks ? 1 : 0);
    if (asks) {
        QVERIFY(answerer.seen.first().text.contains(name));
    }
}

void TextFileDialogTest::SaveStaysOpenWhenReplacingIsDeclined() {
    MessageBoxAnswerer answerer(QMessageBox::No);
    bool openAfterNo = false;
    auto dialog = MakeDialog("save", window_.get(), [&](QFileDialog& shown) {
        Confirm(shown);
        openAfterNo = shown.isVisible();
        answerer.SetAnswer(QMessageBox::Yes);
        // As on a desktop, the dialog is active again once the question has gone.
        shown.activateWindow();
        if (!QTest::qWaitFor([&] { return shown.isActiveWindow(); })) {
            return;
        }
        TypeName(shown, "b.txt");
        Confirm(shown);
    });
    dialog->FileName = InFolder("a.red");
    QVERIFY(dialog->Execute());
    QVERIFY(openAfterNo);
    QCOMPARE(answerer.seen.size(), 2);
    QVERIFY(answerer.seen[0].text.contains("a.red"));
    QVERIFY(answerer.seen[1].text.contains("b.txt"));
    QCOMPARE(dialog->FileName, InFolder("b.txt"));
}

// A folder picked in the list is entered on confirming, as Qt's dialog does, also while the
// field holds a name; the name stays, and confirming again saves it in that folder. A typed name
// that picks a folder is the folder's own and goes once the folder is entered.
void TextFileDialogTest::APickedFolderIsEnteredWhateverTheFieldHolds_data() {
    QTest::addColumn<QString>("picking");
    QTest::addColumn<QString>("keptName");
    QTest::newRow("clicked in the list") << "clicked"
                                         << "new.red";
    QTest::newRow("its name typed") << "typed"
                                    << "";
}

void TextFileDialogTest::APickedFolderIsEnteredWhateverTheFieldHolds() {
    QFETCH(QString, picking);
    QFETCH(QString, keptName);
    QVERIFY(QDir(folder_->path()).mkdir("sub"));
    const QString sub = QDir(folder_->path()).absoluteFilePath("sub");
    bool openInside = false;
    QString folderEntered;
    QString nameKept = "<unread>";
    auto dialog = MakeDialog("save", window_.get(), [&](QFileDialog& shown) {
        if (picking == "typed") {
            TypeName(shown, "sub");
        } else {
            auto* view = shown.findChild<QListView*>("listView");
            auto* files = qobject_cast<QFileSystemModel*>(view->model());
            if (!files || !QTest::qWaitFor([&] { return files->index(sub).isValid(); })) {
                return;
            }
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(files->index(sub)).center());
        }
        Confirm(shown);
        openInside = shown.isVisible();
        folderEntered = shown.directory().absolutePath();
        nameKept = NameField(shown)->text();
        if (nameKept.isEmpty()) {
            TypeName(shown, "other.red");
        }
        Confirm(shown);
    });
    dialog->FileName = InFolder("new.red");
    QVERIFY(dialog->Execute());
    QVERIFY(openInside);
    QCOMPARE(folderEntered, sub);
    QCOMPARE(nameKept, keptName);
    QCOMPARE(dialog->FileName,
             QDir::toNativeSeparators(sub + "/" + (keptName.isEmpty() ? "other.red" : keptName)));
}

// Every character but "/" may stand in a file name, and the name field holds one name: quotes,
// blanks at either end, wildcards and the rest are part of it. Each name is offered back as it
// is, confirming it chooses that file and no other, and saving over it asks first. Beside each
// name lies the file that reading quotes as separators or "*" as a pattern would pick instead.
void TextFileDialogTest::ANameIsOneFileWhateverItsCharacters_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry"); // "offered": the dialog opens on it; "typed": typed in
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("decoy");
    QTest::addColumn<bool>("exists");
    struct Name {
        QString name, decoy;
        bool exists = true;
    };
    const QList<Name> names = {
        {"my wa'r\"ior \u00e9.red", "ior \u00e9.red"},
        {"\"a.red\" \"b.txt\"", "a.red"},
        {"ends in a quote\"", "ends in a quote"},
        {"\"", "a.red"},
        {"  blanks at both ends.red  ", "blanks at both ends.red"},
        {"star*.red", "star one.red"},
        {"*", "a.red"},
        {"what?.red", "whatX.red"},
        {"back\\slash.red", "slash.red"},
        {":colon.red", "colon.red"},
        {"~", "a.red"},
        {"new\nline.red", "line.red"},
        // A pattern is a name too, also when no file has it: it lists nothing.
        {"*.txt", "b.txt", false},
    };
    // Names that this system's files cannot carry exactly as written are left out: Windows
    // allows no quote, star, question mark, backslash, colon or line break in a name, and drops
    // blanks at its end.
    QTemporaryDir probe;
    const auto systemHolds = [&probe](const QString& name) {
        // Where a drive letter can lead a path, a colon names a drive or a stream, never a file,
        // though Wine makes such a file.
        if (QDir::separator() == u'\\' && name.contains(u':')) {
            return false;
        }
        QFile file(probe.path() + "/" + name);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.close();
        const bool exact = QDir(probe.path()).entryList(QDir::Files).contains(name);
        for (const QString& made : QDir(probe.path()).entryList(QDir::Files)) {
            QFile::remove(probe.path() + "/" + made);
        }
        return exact;
    };
    for (const QString kind : {"open", "save"}) {
        for (const QString entry : {"offered", "typed"}) {
            for (const auto& [name, decoy, exists] : names) {
                if (entry == "typed" && name.contains(u'\n')) {
                    continue; // a name field takes no line break from the keyboard
                }
                if (!systemHolds(name)) {
                    continue;
                }
                QTest::addRow("%s, %s: %s", qPrintable(kind), qPrintable(entry),
                              qPrintable(QString(name).replace(u'\n', "\\n")))
                    << kind << entry << name << decoy << exists;
            }
        }
    }
}

void TextFileDialogTest::ANameIsOneFileWhateverItsCharacters() {
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, decoy);
    QFETCH(bool, exists);
    for (const QString& file : exists ? QStringList{name, decoy} : QStringList{decoy}) {
        QFile existing(InFolder(file));
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }
    MessageBoxAnswerer answerer(QMessageBox::Yes);
    QString shownName;
    auto dialog = MakeDialog(kind, window_.get(), [&](QFileDialog& shown) {
        if (entry == "typed") {
            TypeName(shown, name);
        }
        shownName = NameField(shown)->text();
        Confirm(shown);
    });
    dialog->FileName = InFolder(entry == "offered" ? name : "b.txt");
    QVERIFY(dialog->Execute());
    QCOMPARE(shownName, name);
    QCOMPARE(dialog->FileName, InFolder(name));
    const bool asks = kind == "save" && exists;
    QCOMPARE(answerer.seen.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(answerer.seen.first().text,
                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(name));
    }
}

// A dialog leaves the window that owns it as it was: its controls are drawn into the window's
// own native window. Had each control got one of its own, their edges would fall between device
// pixels at a fractional scale (125 %, 150 %), and the X server left a line of the closed dialog
// on the panes below it.
void TextFileDialogTest::TheOwnersControlsKeepSharingItsNativeWindow() {
    auto* pane = new QWidget(window_.get());
    pane->setGeometry(10, 10, 200, 100);
    pane->show();
    for (const QString kind : {"open", "save"}) {
        auto dialog = MakeDialog(kind, window_.get(), [](QFileDialog& shown) { shown.reject(); });
        QVERIFY(!dialog->Execute());
        QVERIFY(!LeftOpen(*dialog));
        QCOMPARE(pane->internalWinId(), WId(0));
        QVERIFY(!pane->testAttribute(Qt::WA_NativeWindow));
    }
}

void TextFileDialogTest::EncodingRowSitsUnderTheFileTypeRowAsWide() {
    struct Row {
        QRect typeLabel, typeList, label, list;
    };
    QList<Row> rows;
    QString labelText;
    bool editable = true;
    auto dialog = MakeDialog("open", window_.get(), [&](QFileDialog& shown) {
        auto read = [&] {
            rows.append({TypeLabel(shown)->geometry(), TypeList(shown)->geometry(),
                         EncodingLabel(shown)->geometry(), EncodingList(shown)->geometry()});
        };
        labelText = EncodingLabel(shown)->text();
        editable = EncodingList(shown)->isEditable();
        read();
        shown.resize(shown.width() + 240, shown.height() + 120);
        QApplication::processEvents();
        read();
        shown.resize(shown.minimumSizeHint());
        QApplication::processEvents();
        read();
        shown.reject();
    });
    QVERIFY(!dialog->Execute());
    QCOMPARE(labelText, "Encoding:");
    QVERIFY(!editable);
    QCOMPARE(rows.size(), 3);
    for (const Row& row : rows) {
        QCOMPARE(row.label.left(), row.typeLabel.left());
        QVERIFY(row.label.top() > row.typeLabel.bottom());
        QCOMPARE(row.list.left(), row.typeList.left());
        QCOMPARE(row.list.width(), row.typeList.width());
        QVERIFY(row.list.top() > row.typeList.bottom());
    }
    QCOMPARE(rows[1].list.width(), rows[0].list.width() + 240);
    QVERIFY(rows[2].list.width() < rows[0].list.width());
}

QTEST_MAIN(TextFileDialogTest)
#include "text_file_dialog_test.moc"
