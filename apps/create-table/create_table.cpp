// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "create_table.h"

#include "application.h"
#include "cell_exchange_keys.h"
#include "combo_grid.h"
#include "combo_grid_form.h"
#include "dialogs.h"
#include "form_file.h"
#include "form_loader.h"
#include "grid_tsv.h"
#include "inplace_edit.h"
#include "rtf_table_markup.h"
#include "rtf_table_reader.h"
#include "settings_file.h"
#include "table_file.h"
#include "table_undo.h"
#include "table_undo_keys.h"
#include "utf8_text.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QToolTip>
#include <QUndoStack>

using namespace ComboGrid;

namespace {
const QString kFormResource = QStringLiteral(":/forms/create_table.form");
} // namespace

TCREATE_TABLE::TCREATE_TABLE(const FormObject &description, QWidget *parent)
    : QWidget(parent)
{
    TFormLoader loader(*this, QStringLiteral("TCREATE_TABLE"), handlers());
    loader.AddClass(ComboGridFormClass());
    loader.Load(description);
    bindComponents(description);
    createCellExchangeShortcuts();
    createMarkupModeChecks();
    createUndo();
    createFileCommands();
    connect(CBG1, &TStringGrid::editorRefused, this,
        [this](GridCell cell) { explainLongCell(cell.col, cell.row); });
}

TCREATE_TABLE::~TCREATE_TABLE()
{
    // The history empties as its owner goes, after this window is a window no
    // more: nothing may be told of that.
    if (m_undo)
        m_undo->Stack().disconnect(this);
}

void TCREATE_TABLE::explainLongCell(int col, int row)
{
    // A tip rather than a dialog: moving through the table passes such cells.
    const TRect r = CBG1->CellRect(col, row);
    QToolTip::showText(CBG1->viewport()->mapToGlobal(QPoint(r.Left, r.Bottom)),
        QStringLiteral("このセルは %L1 文字あり、セルの中で編集できる %L2 文字を超えるので、"
                       "編集欄を開きません。テキストはそのままです。"
                       "貼り付け (Ctrl+V) で置き換えられます。")
            .arg(CBG1->Model().Cell(col, row).size())
            .arg(TInplaceEdit::kMaxText),
        CBG1->viewport());
}

void TCREATE_TABLE::bindComponents(const FormObject &description)
{
    CBG1 = findChild<TComboGrid *>(QStringLiteral("CBG1"));
    Panel1 = findChild<QFrame *>(QStringLiteral("Panel1"));
    Panel2 = findChild<QFrame *>(QStringLiteral("Panel2"));
    Button1 = findChild<QPushButton *>(QStringLiteral("Button1"));
    Button2 = findChild<QPushButton *>(QStringLiteral("Button2"));
    PopupMenu1 = findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    for (auto [field, name] : { std::pair { &N11, "N11" }, { &N10, "N10" }, { &N1, "N1" },
             { &N2, "N2" }, { &N3, "N3" }, { &N4, "N4" }, { &N5, "N5" }, { &N6, "N6" },
             { &N8, "N8" }, { &N9, "N9" }, { &N7, "N7" } })
        *field = findChild<QAction *>(QLatin1String(name));
    const char *missing = nullptr;
    if (!CBG1)
        missing = "CBG1";
    else if (!Button1 || !Button2)
        missing = "Button1 and Button2";
    else if (!PopupMenu1)
        missing = "PopupMenu1";
    if (missing)
        throw EFormError(description.file, description.line,
            QStringLiteral("the description has no %1").arg(QLatin1String(missing)));
}

FormObject TCREATE_TABLE::StoredDescription()
{
    QFile file(kFormResource);
    if (!file.open(QIODevice::ReadOnly))
        throw EFormError(QStringLiteral("forms/create_table.form"), 0,
            QStringLiteral("not built into the program"));
    return ParseForm(file.readAll(), QStringLiteral("forms/create_table.form"));
}

std::map<QString, std::function<void()>> TCREATE_TABLE::handlers()
{
    return {
        { QStringLiteral("N11Click"), [this] { N11Click(); } },
        { QStringLiteral("N1Click"), [this] { N1Click(); } },
        { QStringLiteral("N2Click"), [this] { N2Click(); } },
        { QStringLiteral("N4Click"), [this] { N4Click(); } },
        { QStringLiteral("N5Click"), [this] { N5Click(); } },
        { QStringLiteral("N8Click"), [this] { N8Click(); } },
        { QStringLiteral("N9Click"), [this] { N9Click(); } },
        { QStringLiteral("N7Click"), [this] { N7Click(); } },
        { QStringLiteral("Button1Click"), [this] { Button1Click(); } },
        { QStringLiteral("Button2Click"), [this] { Button2Click(); } },
    };
}

void TCREATE_TABLE::N11Click()
{
    const int c = CBG1->Col();
    const QString heading = CBG1->Cells(c, 0);
    const QString text = InputBox(
        QStringLiteral("列見出"), QStringLiteral("列見出しを入力して下さい。"), heading, this);
    m_undo->SetColumnHeading(c, text);
}

// The grid knows all a column command changes (the cells, the columns'
// settings shifted with them): it draws now what moved and what is new,
// rather than every cell as Refresh would.
void TCREATE_TABLE::N1Click()
{
    m_undo->InsertColumn(CBG1->Col());
    CBG1->Update();
}

void TCREATE_TABLE::N2Click()
{
    m_undo->DeleteColumn(CBG1->Col());
    CBG1->Update();
}

void TCREATE_TABLE::N4Click()
{
    m_undo->InsertRow(CBG1->Row());
}

void TCREATE_TABLE::N5Click()
{
    m_undo->DeleteRow(CBG1->Row());
}

void TCREATE_TABLE::N8Click()
{
    m_undo->AlignColumn(CBG1->Col(), caLeft);
    CBG1->RefreshCol(CBG1->Col());
}

void TCREATE_TABLE::N9Click()
{
    m_undo->AlignColumn(CBG1->Col(), caCenter);
    CBG1->RefreshCol(CBG1->Col());
}

void TCREATE_TABLE::N7Click()
{
    m_undo->AlignColumn(CBG1->Col(), caRight);
    CBG1->RefreshCol(CBG1->Col());
}

void TCREATE_TABLE::Button1Click()
{
    // Built before the clipboard is touched: a table too large for it leaves
    // the clipboard as it was.
    QString markup;
    try {
        markup = BuildRtfTableMarkupWithin(
            CBG1->Model(), CBG1->CellKinds(), markupModes(), kMaxClipboardMarkup);
    } catch (const ETableTooLarge &e) {
        TApplication::ShowError(e.OverLimit()
                ? QStringLiteral(
                    "表が大きすぎてクリップボードに入れられません。マークアップは %L1 "
                    "文字になり、上限の %L2 文字を超えます。クリップボードは元のままです。")
                      .arg(e.Length)
                      .arg(e.Limit)
                : QStringLiteral("マークアップ %L1 文字を作るメモリが足りません。"
                                 "クリップボードは元のままです。")
                      .arg(e.Length));
        return;
    }
    ClipboardClear();
    ClipboardSetText(markup);
}

void TCREATE_TABLE::Button2Click()
{
    close();
}

void TCREATE_TABLE::createCellExchangeShortcuts()
{
    // On the grid and its children, so that they work while the in-place
    // editor has the focus; TCellExchangeKeys keeps the editor from taking them.
    auto *copy = new QShortcut(QKeySequence::Copy, CBG1);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &TCREATE_TABLE::copyCells);
    auto *paste = new QShortcut(QKeySequence::Paste, CBG1);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &TCREATE_TABLE::pasteCells);
    new TCellExchangeKeys(CBG1);
}

void TCREATE_TABLE::copyCells()
{
    const TGridRect s = CBG1->Selection();
    ClipboardSetText(GridRangeToTsv(CBG1->Model(), s.Left, s.Top, s.Right, s.Bottom));
}

namespace {

// The clipboard's text for a paste, and what to say about it. Qt hands over
// text that is not UTF-8 with each bad byte turned into U+FFFD, which a paste
// would keep without a word. Where the platform gives the bytes behind the
// text (Wayland, a program offering text/plain;charset=utf-8), a U+FFFD that
// the bytes really hold is a character like any other; where it does not (an
// X11 program offering UTF8_STRING, which Qt decodes before anyone sees it),
// or where the bytes are not UTF-8, the replacements are said.
QString clipboardTextToPaste(QString &notice)
{
    QString text = ClipboardText();
    const qsizetype replaced = text.count(QChar::ReplacementCharacter);
    if (replaced == 0)
        return text;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QString where;
    const QByteArray bytes
        = data ? data->data(QStringLiteral("text/plain;charset=utf-8")) : QByteArray();
    if (!bytes.isEmpty()) {
        const qsizetype bad = FirstNonUtf8Byte(bytes);
        if (bad < 0)
            return text;
        where = QStringLiteral("最初は %L1 バイト目の 0x%2。")
                    .arg(bad + 1)
                    .arg(QString::number(static_cast<uchar>(bytes[bad]), 16).toUpper());
    }
    notice = QStringLiteral("貼り付けたテキストには置換文字 U+FFFD（\uFFFD）が %L1 個あります。"
                            "クリップボードのテキストのうち UTF-8 として読めないバイトは、"
                            "この文字に置き換えられています。%2")
                 .arg(replaced)
                 .arg(where);
    return text;
}

} // namespace

void TCREATE_TABLE::pasteCells()
{
    // A table copied from a word processor comes as RTF beside its plain text,
    // which would lose its widths and alignments; RTF without a table (a few
    // words copied) pastes as the plain text it also is.
    const QByteArray rtf = ClipboardRtf();
    if (!rtf.isEmpty()) {
        try {
            pasteTable(ReadRtfTable(QByteArrayView(rtf)));
            return;
        } catch (const ERtfReadError &e) {
            if (!e.NoTable) {
                refusePaste(e);
                return;
            }
        }
    }
    QString notice;
    const QString text = clipboardTextToPaste(notice);
    if (LooksLikeRtf(text)) {
        try {
            pasteTable(ReadRtfTable(QStringView(text)));
        } catch (const ERtfReadError &e) {
            refusePaste(e);
        }
        return;
    }
    const bool pasted = !m_undo->PasteTsv(CBG1->Col(), CBG1->Row(), text).isEmpty();
    // As on arriving at a cell, so that another paste again means cells.
    if (pasted && CBG1->EditorShowing())
        CBG1->InplaceEditor()->selectAll();
    if (pasted && !notice.isEmpty())
        TApplication::ShowError(notice);
}

void TCREATE_TABLE::pasteTable(RtfTable table)
{
    const int cols = table.cells.ColCount();
    if (!m_undo->PasteTable(CBG1->Col(), std::move(table))) {
        TApplication::ShowError(
            QStringLiteral("表を貼り付けられません。%1 列目から %2 列の表を置くと、"
                           "列の数が上限の %3 を超えます。表は元のままです。")
                .arg(CBG1->Col() + 1)
                .arg(cols)
                .arg(RtfReadLimits::kMaxColumns));
        return;
    }
    CBG1->Refresh();
    if (CBG1->EditorShowing())
        CBG1->InplaceEditor()->selectAll();
}

void TCREATE_TABLE::refusePaste(const ERtfReadError &e)
{
    TApplication::ShowError(
        QStringLiteral("クリップボードの RTF を表として読めません。表は元のままです。\n\n%1 "
                       "(%2 バイト目)")
            .arg(e.Message)
            .arg(e.Offset));
}

void TCREATE_TABLE::createMarkupModeChecks()
{
    // The free left part of Panel1, so that the described components keep
    // their places and the grid's menu its items. The boxes take no focus on a
    // click (the grid's editor keeps it) and come after the buttons in the tab
    // order; under Panel2 should the window be made narrow.
    auto make = [this](const QString &caption, const QString &tip) {
        auto *box = new QCheckBox(caption, Panel1);
        box->setToolTip(tip);
        box->setFocusPolicy(Qt::TabFocus);
        box->lower();
        return box;
    };
    unicodeEscapesCheck = make(QStringLiteral("ASCII のみ"),
        QStringLiteral("ASCII 以外の文字を Unicode エスケープ {\\uc0\\uN} で書き、"
                       "マークアップを ASCII だけにします。UTF-8 など、シフト JIS でない "
                       "RTF ファイルに貼るときや、LibreOffice・pandoc で読むときに。"));
    unicodeEscapesCheck->setObjectName(QStringLiteral("unicodeEscapesCheck"));
    standardRowsCheck = make(QStringLiteral("行ごとに定義"),
        QStringLiteral("各行を \\trowd と \\cellx の並びで始めます。pandoc など、"
                       "ヘルプコンパイラ以外のリーダーでも行が分かれます。"));
    standardRowsCheck->setObjectName(QStringLiteral("standardRowsCheck"));
    int x = 4;
    for (QCheckBox *box : { unicodeEscapesCheck, standardRowsCheck }) {
        box->setGeometry(x, 4, box->sizeHint().width(), 20);
        x += box->width() + 8;
    }
    QWidget::setTabOrder(Button2, unicodeEscapesCheck);
    QWidget::setTabOrder(unicodeEscapesCheck, standardRowsCheck);
}

RtfMarkupModes TCREATE_TABLE::markupModes() const
{
    return { unicodeEscapesCheck->isChecked(), standardRowsCheck->isChecked() };
}

void TCREATE_TABLE::setMarkupModes(const RtfMarkupModes &modes)
{
    unicodeEscapesCheck->setChecked(modes.unicodeEscapes);
    standardRowsCheck->setChecked(modes.standardRows);
}

void TCREATE_TABLE::keepMarkupModesIn(TSettingsFile *settings)
{
    const QString escapes = QStringLiteral("markup/unicodeEscapes");
    const QString rows = QStringLiteral("markup/standardRows");
    setMarkupModes({ settings->Value(escapes, false), settings->Value(rows, false) });
    auto keep = [this, settings](QCheckBox *box, const QString &key) {
        connect(box, &QCheckBox::toggled, this, [this, settings, key](bool on) {
            // Written at once, so that the choice is kept even if the program
            // is killed later.
            if (settings->SetValue(key, on) || m_settingsFailureShown)
                return;
            m_settingsFailureShown = true;
            TApplication::ShowError(QStringLiteral(
                "チェックボックスの選択を保存できません。次回の起動では元に戻ります。"
                "（%1）")
                                        .arg(settings->Error()));
        });
    };
    keep(unicodeEscapesCheck, escapes);
    keep(standardRowsCheck, rows);
}

void TCREATE_TABLE::createUndo()
{
    TTableUndoTarget target;
    target.cells = &CBG1->Model();
    target.kinds = &CBG1->CellKinds();
    target.currentCell = [this] { return QPoint(CBG1->Col(), CBG1->Row()); };
    target.setCurrentCell = [this](int col, int row) { CBG1->FocusCell(col, row, true); };
    // Undone and redone steps repaint the whole grid, as the column commands do.
    target.repaint = [this] { CBG1->Refresh(); };
    m_undo = new TTableUndo(std::move(target), this);
    new TTableUndoKeys(*m_undo, CBG1, this);
}

void TCREATE_TABLE::createFileCommands()
{
    // The empty table 新規 starts: the grid as the description made it.
    m_emptyTable.cells = CBG1->Model();
    m_emptyTable.cells.OnShapeChanged = nullptr;
    m_emptyTable.cells.OnCellChanged = nullptr;
    for (int c = 0; c < CBG1->ColCount(); ++c)
        m_emptyTable.aligns.push_back(
            CBG1->CellKinds().CellAlignOf(c) & (caLeft | caCenter | caRight));

    // After the described items, behind a separator; on the window too, so
    // that their keys work wherever it has the keyboard.
    PopupMenu1->addSeparator();
    auto make = [this](const QString &caption, QKeySequence keys, void (TCREATE_TABLE::*slot)()) {
        auto *action = new QAction(caption, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        PopupMenu1->addAction(action);
        addAction(action);
        return action;
    };
    openAction = make(QStringLiteral("開く..."), QKeySequence::Open, &TCREATE_TABLE::openTable);
    saveAction = make(QStringLiteral("保存"), QKeySequence::Save, &TCREATE_TABLE::saveTable);
    saveAsAction = make(QStringLiteral("名前を付けて保存..."),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TCREATE_TABLE::saveTableAs);
    newAction = make(QStringLiteral("新規"), QKeySequence::New, &TCREATE_TABLE::newTable);
    openAction->setObjectName(QStringLiteral("openAction"));
    saveAction->setObjectName(QStringLiteral("saveAction"));
    saveAsAction->setObjectName(QStringLiteral("saveAsAction"));
    newAction->setObjectName(QStringLiteral("newAction"));

    setAcceptDrops(true);
    connect(&m_undo->Stack(), &QUndoStack::cleanChanged, this, [this] { showFileState(); });
    connect(&m_undo->Stack(), &QUndoStack::indexChanged, this, [this] {
        if (OnTableChanged)
            OnTableChanged();
    });
    showFileState();
}

bool TCREATE_TABLE::isModified() const
{
    return !m_undo->Stack().isClean();
}

void TCREATE_TABLE::showFileState()
{
    const QString name = QFileInfo(m_filePath).fileName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("テーブル作成[*]")
                                  : name + QStringLiteral("[*] - テーブル作成"));
    setWindowFilePath(m_filePath);
    setWindowModified(isModified());
    // The file and whether the table is its content are kept for after a
    // crash too, so a save is a change to them.
    if (OnTableChanged)
        OnTableChanged();
}

TCREATE_TABLE::FileStamp TCREATE_TABLE::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return { true, info.size(), info.lastModified().toMSecsSinceEpoch() };
}

void TCREATE_TABLE::setFile(const QString &path)
{
    m_filePath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    m_stamp = m_filePath.isEmpty() ? FileStamp {} : stampOf(m_filePath);
}

void TCREATE_TABLE::loadTable(RtfTable table, const QString &filePath, bool saved)
{
    m_undo->ReplaceTable(std::move(table), QStringLiteral("開く"));
    CBG1->FocusCell(0, CBG1->RowCount() > 1 ? 1 : 0, true);
    CBG1->Refresh();
    setFile(filePath);
    if (saved)
        m_undo->Stack().setClean();
    showFileState();
}

bool TCREATE_TABLE::openFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        TApplication::ShowError(QStringLiteral("%1 を開けません: %2")
                                    .arg(path,
                                        QFileInfo(path).isDir() ? QStringLiteral("フォルダーです")
                                                                : file.errorString()));
        return false;
    }
    const FileStamp stamp = stampOf(path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TApplication::ShowError(
            QStringLiteral("%1 を読めません: %2").arg(path, file.errorString()));
        return false;
    }
    try {
        loadTable(ReadTableFile(bytes, path), path, true);
    } catch (const ETableFileError &e) {
        TApplication::ShowError(QStringLiteral("%1 を表として読めません。表は元のままです。\n\n%2")
                                    .arg(path, e.Message));
        return false;
    }
    m_stamp = stamp;
    return true;
}

bool TCREATE_TABLE::saveFile()
{
    if (m_filePath.isEmpty()) {
        saveTableAs();
        return !isModified() && !m_filePath.isEmpty();
    }
    return saveFileAs(m_filePath);
}

bool TCREATE_TABLE::saveFileAs(const QString &path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    auto refuse = [this, &target](const QString &why) {
        TApplication::ShowError(
            QStringLiteral("%1 に保存できません: %2\n\n表は保存されていないままです。")
                .arg(target, why));
        return false;
    };
    // Another program's change since this table read or wrote the file is not
    // overwritten unseen: the table goes elsewhere with 名前を付けて保存. A file
    // removed since holds nothing of theirs to lose, and is written again.
    const FileStamp now = stampOf(target);
    if (target == m_filePath && m_stamp.exists && now.exists && now != m_stamp)
        return refuse(QStringLiteral("ほかのプログラムがファイルを変更しました。"
                                     "名前を付けて保存で別のファイルに保存してください。"));
    if (QFileInfo(target).isDir())
        return refuse(QStringLiteral("同じ名前のフォルダーがあります"));
    const TableFileFormat format = FormatOfName(target).value_or(TableFileFormat::Rtf);
    QByteArray bytes;
    try {
        bytes = WriteTableFile(CBG1->Model(), CBG1->CellKinds(), format);
    } catch (const std::bad_alloc &) {
        return refuse(QStringLiteral("メモリが足りません"));
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return refuse(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return refuse(why);
    }
    if (!file.commit())
        return refuse(file.errorString());
    setFile(target);
    m_undo->Stack().setClean();
    showFileState();
    return true;
}

void TCREATE_TABLE::openTable()
{
    const QString path = GetOpenFileName(this, QStringLiteral("開く"),
        m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).absolutePath(),
        QStringLiteral("表 (*.rtf *.csv *.tsv *.tab *.txt);;すべてのファイル (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void TCREATE_TABLE::saveTable()
{
    saveFile();
}

void TCREATE_TABLE::saveTableAs()
{
    QString selected;
    QString path = GetSaveFileName(this, QStringLiteral("名前を付けて保存"), m_filePath,
        QStringLiteral("RTF 文書 (*.rtf);;CSV (*.csv);;TSV (*.tsv)"), &selected);
    if (path.isEmpty())
        return;
    if (!FormatOfName(path)) {
        // No extension of ours: the one of the filter chosen.
        path += selected.startsWith(QLatin1String("CSV")) ? QStringLiteral(".csv")
            : selected.startsWith(QLatin1String("TSV"))   ? QStringLiteral(".tsv")
                                                          : QStringLiteral(".rtf");
    }
    saveFileAs(path);
}

void TCREATE_TABLE::newTable()
{
    RtfTable empty;
    empty.cells = m_emptyTable.cells;
    empty.aligns = m_emptyTable.aligns;
    m_undo->ReplaceTable(std::move(empty), QStringLiteral("新規"));
    CBG1->FocusCell(0, 1, true);
    CBG1->Refresh();
    setFile(QString());
    showFileState();
}

void TCREATE_TABLE::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TCREATE_TABLE::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // Opened after the drop has ended: a message box inside the drop would
    // keep the other program's drag waiting.
    const QString path = urls.first().toLocalFile();
    QMetaObject::invokeMethod(
        this, [this, path] { openFile(path); }, Qt::QueuedConnection);
}
