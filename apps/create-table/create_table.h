// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "rtf_table_markup.h"
#include "rtf_table_reader.h"
#include "table_file.h"

#include <QWidget>
#include <functional>
#include <map>

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QMenu;
class QPushButton;
namespace ComboGrid {
class TComboGrid;
}
class TSettingsFile;
class TTableUndo;
namespace ComboGrid {
struct FormObject;
}

// The table window. Its components and their settings come from the stored
// description (forms/create_table.form); the handlers are connected by the
// names the description gives.
class TCREATE_TABLE : public QWidget {
    Q_OBJECT
public:
    // Builds the window from a description; throws EFormError naming the line
    // of a property, component or handler the window does not know.
    explicit TCREATE_TABLE(const ComboGrid::FormObject &description, QWidget *parent = nullptr);
    ~TCREATE_TABLE() override;

    // The description built into the program.
    static ComboGrid::FormObject StoredDescription();

    ComboGrid::TComboGrid *CBG1 = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N11 = nullptr;
    QAction *N10 = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N3 = nullptr;
    QAction *N4 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QAction *N8 = nullptr;
    QAction *N9 = nullptr;
    QAction *N7 = nullptr;

    void N11Click();
    void N1Click();
    void N2Click();
    void N4Click();
    void N5Click();
    void N8Click();
    void N9Click();
    void N7Click();
    void Button1Click();
    void Button2Click();

    // The markup variants for readers other than help compilers, as two check
    // boxes in the free left part of Panel1; both off gives the markup above.
    QCheckBox *unicodeEscapesCheck = nullptr;
    QCheckBox *standardRowsCheck = nullptr;
    RtfMarkupModes markupModes() const;
    void setMarkupModes(const RtfMarkupModes &modes);
    // Takes the variants from the settings now and writes every change back
    // at once; the settings must outlive the window. The first change that
    // cannot be kept says so, naming the file and why; later ones are silent.
    void keepMarkupModesIn(TSettingsFile *settings);

    // The longest markup Button1Click puts on the clipboard, in UTF-16 code
    // units (512 MiB); a larger table is refused with its size named.
    static constexpr qint64 kMaxClipboardMarkup = qint64(1) << 28;

    // Files. The table is kept in an RTF document, CSV or TSV file (see
    // table_file.h): opened with Ctrl+O, by dropping it on the window or from
    // the command line, saved with Ctrl+S and Ctrl+Shift+S; 新規 (Ctrl+N)
    // starts the stored description's empty table. Each replaces the whole
    // grid as one undo step. The title names the file and marks unsaved
    // changes. A failure says why in a message and changes nothing: not the
    // table, not the file, not the unsaved state.
    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *newAction = nullptr;
    bool openFile(const QString &path);
    // Save to the table's file, or as a new one when it has none.
    bool saveFile();
    // Save as path, in the format its name says (RTF when it says none).
    bool saveFileAs(const QString &path);
    void newTable();
    // The whole grid becomes table; filePath the file it belongs to (empty for
    // none); saved: it is that file's content.
    void loadTable(RtfTable table, const QString &filePath, bool saved);
    QString filePath() const { return m_filePath; }
    bool isModified() const;
    // Raised after every change of the table (a step, an undo, a redo, typing).
    std::function<void()> OnTableChanged;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::map<QString, std::function<void()>> handlers();
    // The components the handlers use, by their names in the description.
    void bindComponents(const ComboGrid::FormObject &description);

    // Ctrl+C and Ctrl+V exchange cell ranges with spreadsheets as TSV: the
    // selected cells are copied; a paste lands at the current cell and grows
    // the grid as far as it reaches.
    void createCellExchangeShortcuts();
    void createMarkupModeChecks();
    // Says why the editor stays closed on a cell too long for it.
    void explainLongCell(int col, int row);
    void copyCells();
    // Ctrl+V also takes a whole table as RTF, from a word processor or as the
    // markup itself, from the current column on (one undo step); RTF that
    // does not read is refused with its reason, changing nothing.
    void pasteCells();
    void pasteTable(RtfTable table);
    void refusePaste(const ERtfReadError &e);

    // The menu commands, typing into cells and a paste are steps of a bounded
    // history, undone with Ctrl+Z and redone with Ctrl+Shift+Z or Ctrl+Y.
    void createUndo();
    TTableUndo *m_undo = nullptr;

    void createFileCommands();
    void openTable();
    void saveTable();
    void saveTableAs();
    void setFile(const QString &path);
    void showFileState();
    // What the file was when the table last read or wrote it, so that a save
    // does not overwrite another program's change unseen.
    struct FileStamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0; // ms since the epoch
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    static FileStamp stampOf(const QString &path);
    QString m_filePath;
    FileStamp m_stamp;
    RtfTable m_emptyTable;
    bool m_settingsFailureShown = false;
};
