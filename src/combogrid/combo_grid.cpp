// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid.h"

#include "combo_inplace_edit.h"
#include "faces.h"
#include "source_model_link.h"

#include <QFontMetrics>
#include <QHashFunctions>
#include <QMetaMethod>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <utility>

namespace ComboGrid {

namespace {

// A fingerprint of the descriptor of one column in view, as last drawn: a
// program's change of its fields shows at the next paint.
struct KindInView {
    int col;
    size_t hash;
    friend bool operator==(const KindInView &a, const KindInView &b)
    {
        return a.col == b.col && a.hash == b.hash;
    }
};

// Whether a text may read as a number: StrToFloat takes only blanks, digits,
// signs, a point and an exponent, so any other character settles it at once,
// and a long text is read as a number only when it is made of these.
bool mayBeNumber(QStringView text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || u == u' ' || u == u'\t' || u == u'+' || u == u'-'
            || u == u'.' || u == u'e' || u == u'E';
    });
}

// A cell's own text for a face, without copying it: the face reads it only
// while the cell is drawn, and nothing changes the model meanwhile.
QString borrowed(QStringView text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), text.size());
}

// Keeps the fingerprints of the columns drawn with their columns as these
// come and go in the store, so that a column drawn before and moved since
// is compared with the descriptor it has now, where it is now.
class DrawnKindsFollower final : public GridModelObserver {
public:
    explicit DrawnKindsFollower(std::vector<KindInView> &drawn)
        : m_drawn(drawn)
    {
    }
    void ColumnsAboutToBeInserted(int first, int last) override
    {
        for (KindInView &k : m_drawn)
            if (k.col >= first)
                k.col += last - first + 1;
    }
    void ColumnsInserted(int, int) override { }
    void ColumnsAboutToBeRemoved(int first, int last) override
    {
        std::erase_if(
            m_drawn, [&](const KindInView &k) { return k.col >= first && k.col <= last; });
        for (KindInView &k : m_drawn)
            if (k.col > last)
                k.col -= last - first + 1;
    }
    void ColumnsRemoved(int, int) override { }
    void RowsAboutToBeInserted(int, int) override { }
    void RowsInserted(int, int) override { }
    void RowsAboutToBeRemoved(int, int) override { }
    void RowsRemoved(int, int) override { }
    void CellsChanged(int, int, int, int) override { }
    void AboutToReset() override { }
    void Reset() override { }

private:
    std::vector<KindInView> &m_drawn;
};

} // namespace

// The grid's state, out of its public header.
class TComboGridPrivate {
public:
    explicit TComboGridPrivate(TComboGrid *grid)
        : m_cellKinds(grid)
    {
    }

    TCellKindList m_cellKinds;
    TCellKind m_noColumn; // what a negative index gets
    std::vector<KindInView> m_kindsDrawn;
    std::unique_ptr<GridModelObserver> m_columnWatcher;
    int m_pressedCol = -1;
    int m_pressedRow = -1;
    TGridDrawState m_pressedState = 0;
    SourceModelLink *m_link = nullptr; // a child of the grid, made when first needed
    QString m_shown; // a cell's text being drawn, as UTF-16 where the store holds it in 8 bits
};

TComboGrid::TComboGrid(QWidget *parent)
    : TStringGrid(parent)
    , d(std::make_unique<TComboGridPrivate>(this))
{
    // A cell's face follows its text and its column's kind; a program's own
    // drawing, or a button held down on its row, may follow the row.
    SetDrawsByContent([this] {
        static const QMetaMethod drawn = QMetaMethod::fromSignal(&TComboGrid::cellDrawn);
        return typeid(*this) == typeid(TComboGrid) && !OnDrawCell && !isSignalConnected(drawn)
            && d->m_pressedRow < 0;
    });
    d->m_columnWatcher = std::make_unique<DrawnKindsFollower>(d->m_kindsDrawn);
    Model().AddObserver(d->m_columnWatcher.get());
}

TComboGrid::~TComboGrid()
{
    Model().RemoveObserver(d->m_columnWatcher.get());
    // Before the store goes: the link must hear nothing more from its model.
    delete d->m_link;
}

void TComboGrid::setSourceModel(QAbstractItemModel *model)
{
    if (!d->m_link) {
        if (!model)
            return;
        d->m_link = new SourceModelLink(this);
    }
    d->m_link->setModel(model);
}

QAbstractItemModel *TComboGrid::sourceModel() const
{
    return d->m_link ? d->m_link->model() : nullptr;
}

void TComboGrid::SetPressed(int ACol, int ARow)
{
    d->m_pressedCol = ACol;
    d->m_pressedRow = ARow;
}

TCellKindList &TComboGrid::CellKinds()
{
    return d->m_cellKinds;
}

const TCellKindList &TComboGrid::CellKinds() const
{
    return d->m_cellKinds;
}

int TComboGrid::PressedCol() const
{
    return d->m_pressedCol;
}

int TComboGrid::PressedRow() const
{
    return d->m_pressedRow;
}

TGridDrawState TComboGrid::PressedState() const
{
    return d->m_pressedState;
}

TCellKind *TComboGrid::GetCellKind(int ACol)
{
    if (ACol < 0) {
        qWarning("ComboGrid: GetCellKind(%d): no such column", ACol);
        d->m_noColumn.Assign(TCellKind());
        return &d->m_noColumn;
    }
    return d->m_cellKinds.GetCellKind(ACol);
}

void TComboGrid::SetCellKind(int ACol, const TCellKind &kind)
{
    if (ACol < 0) {
        qWarning("ComboGrid: SetCellKind(%d): no such column", ACol);
        return;
    }
    d->m_cellKinds.GetCellKind(ACol)->Assign(kind);
    Invalidate();
    RefreshEditor();
    Q_EMIT cellKindsChanged();
}

namespace {

std::vector<KindInView> kindsInView(const TComboGrid &grid)
{
    const TCellKindList &kinds = grid.CellKinds();
    std::vector<KindInView> seen;
    const auto add = [&seen](int col, const TCellKind *k) {
        // The descriptor's fields, not which one it is: a column's settings
        // copied to the column that takes its place draw the same face.
        size_t seed = k ? 1 : 0;
        if (k) {
            seed = qHashMulti(seed, k->Kind, k->CellAlign, k->FixedAlign, k->Editable,
                k->DropDownWidth, k->Indent, k->EditLimit, k->Items.Count());
            for (int i = 0; i < k->Items.Count(); ++i)
                seed = qHashMulti(seed, k->Items[i], k->Items.Objects(i));
        }
        seen.push_back(KindInView { col, seed });
    };
    for (int c = 0; c < grid.FixedCols() && c < grid.ColCount(); ++c)
        add(c, kinds.At(c));
    for (int c = grid.LeftCol();
         c < grid.ColCount() && !IsRectEmpty(grid.CellRect(c, grid.TopRow())); ++c)
        add(c, kinds.At(c));
    return seen;
}

} // namespace

bool TComboGrid::event(QEvent *e)
{
    // update() of the grid itself paints its frame, and the cells only where
    // asked: a descriptor changed since they were drawn must still show.
    if (e->type() == QEvent::Paint && kindsInView(*this) != d->m_kindsDrawn)
        viewport()->update();
    return TStringGrid::event(e);
}

void TComboGrid::paintEvent(QPaintEvent *e)
{
    // A program may change a descriptor's fields and call update(): what
    // shows of them is drawn anew, not taken from the image. Where the same
    // columns are in view, only those whose descriptor changed (a column's
    // alignment changes that column alone).
    std::vector<KindInView> kinds = kindsInView(*this);
    const std::vector<KindInView> &drawn = d->m_kindsDrawn;
    const bool sameColumns = kinds.size() == drawn.size()
        && std::equal(kinds.begin(), kinds.end(), drawn.begin(),
            [](const KindInView &a, const KindInView &b) { return a.col == b.col; });
    if (sameColumns) {
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].hash != drawn[i].hash)
                InvalidateCol(kinds[i].col);
    } else {
        // Columns came, went or scrolled: each column in view is drawn anew
        // unless it was drawn with the descriptor it has (the grid moves
        // what it drew of such columns to where they are now).
        for (const KindInView &k : kinds)
            if (std::find(drawn.begin(), drawn.end(), k) == drawn.end())
                InvalidateCol(k.col);
    }
    d->m_kindsDrawn = std::move(kinds);
    TStringGrid::paintEvent(e);
}

void TComboGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    if (IsRectEmpty(ARect))
        return;
    TCanvas &canvas = Canvas();
    const TColor pen = canvas.Pen.Color;
    const TColor brush = canvas.Brush.Color;
    const TColor fontColor = canvas.FontColor;
    if (DefaultDrawing()) {
        const TCellKind &kind = *GetCellKind(ACol);
        if (AState & gdFixed) {
            if (ARow < FixedRows() || !kind.IsButtonOrCheck())
                DrawFixedText(ACol, ARow, ARect);
            else // a fixed column below the heading rows
                DrawKindCell(canvas, ARect, false, false,
                    UsesCellData(kind) ? borrowed(Utf16Of(Model().Cell(ACol, ARow), d->m_shown))
                                       : KindCaption(kind),
                    kind);
        } else if (!kind.IsButtonOrCheck()) {
            DrawCellText(ACol, ARow, ARect);
        } else {
            DrawKindCell(canvas, ARect, d->m_pressedCol == ACol && d->m_pressedRow == ARow,
                (AState & gdFocused) != 0,
                KindCellText(kind, borrowed(Utf16Of(Model().Cell(ACol, ARow), d->m_shown))), kind);
        }
    }
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
    static const QMetaMethod drawn = QMetaMethod::fromSignal(&TComboGrid::cellDrawn);
    if (isSignalConnected(drawn))
        Q_EMIT cellDrawn(GridCell { ACol, ARow },
            QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()), AState);
    canvas.Pen.Color = pen;
    canvas.Brush.Color = brush;
    canvas.FontColor = fontColor;
    // A long text widened to be drawn is not kept for the next cell.
    if (d->m_shown.capacity() > (1 << 16))
        d->m_shown = QString();
}

QStringView TComboGrid::shownText(int ACol, int ARow, TCellAlignment align, const TRect &r)
{
    const QAnyStringView cell = Model().Cell(ACol, ARow);
    if (align & (caCenter | caRight)) {
        // Its end is where the text ends: found by a plain search, no copy.
        const QStringView text = Utf16Of(cell, d->m_shown);
        const qsizetype nul = text.indexOf(QChar(u'\0'));
        return nul < 0 ? text : text.left(nul);
    }
    // Left-aligned, only a start can show. The canvas lays out a long text's
    // start growing by doubling from 128 units until it is wider than the way
    // to the cell's right edge plus two glyphs; a start of one of those
    // lengths at least as wide is all it can read, so it draws the same.
    const QFontMetrics fm(Canvas().Font);
    const int reach = r.Width() + std::abs(GetCellKind(ACol)->Indent) + 2 * fm.maxWidth();
    for (qsizetype k = 512;; k *= 2) {
        const QStringView part = Utf16Of(cell, d->m_shown, k);
        const qsizetype nul = part.indexOf(QChar(u'\0'));
        if (nul >= 0)
            return part.left(nul);
        if (part.size() == cell.size() || fm.horizontalAdvance(part.toString()) >= reach)
            return part;
    }
}

void TComboGrid::placeText(
    const TCellKind &kind, TCellAlignment align, const TRect &r, QStringView text, bool fixed)
{
    TCanvas &canvas = Canvas();
    const int w = r.Width();
    const int h = r.Height();
    const int t = canvas.TextHeight(QString()); // the font's line height, for any text
    canvas.Pen.Color = canvas.FontColor;
    canvas.SetTextAlign(TTextAlign::Left);
    int x = kind.Indent;
    int y = Half(h - t);
    if (align & caCenter) {
        canvas.SetTextAlign(TTextAlign::Center);
        x = Half(w);
    }
    if (align & caRight) {
        canvas.SetTextAlign(TTextAlign::Right);
        x = w - kind.Indent;
    }
    if (align & caTop)
        y = 2;
    if (align & caBottom)
        y = fixed ? h - t - 2 : h - t;
    canvas.ExtTextOut(
        r.Left + x, r.Top + y, ExtTextOutOption::Clipped | ExtTextOutOption::Opaque, r, text);
}

void TComboGrid::DrawFixedText(int ACol, int ARow, const TRect &ARect)
{
    const TCellKind &kind = *GetCellKind(ACol);
    placeText(kind, kind.FixedAlign, ARect, shownText(ACol, ARow, kind.FixedAlign, ARect), true);
}

void TComboGrid::DrawCellText(int ACol, int ARow, const TRect &ARect)
{
    const TCellKind &kind = *GetCellKind(ACol);
    const QStringView text = Utf16Of(Model().Cell(ACol, ARow), d->m_shown);
    if (kind.Kind == ckNormal && kind.Items.Count() > 1 && !kind.Items[1].isEmpty()
        && mayBeNumber(text))
        placeText(kind, kind.CellAlign, ARect, ShownCellText(kind, text.toString()), false);
    else
        placeText(kind, kind.CellAlign, ARect, shownText(ACol, ARow, kind.CellAlign, ARect), false);
    Canvas().SetTextAlign(TTextAlign::Left);
}

void TComboGrid::Paint()
{
    TStringGrid::Paint();
    // The base painting leaves the current cell to the editor; a button or
    // check column has none, so its face is drawn here. Only within the area
    // being redrawn: elsewhere the image already shows the cell as it is.
    if (!GetCellKind(Col())->IsButtonOrCheck())
        return;
    const TRect r = CellRect(Col(), Row());
    if (IsRectEmpty(r) || !PaintRegion().intersects(QRect(r.Left, r.Top, r.Width(), r.Height())))
        return;
    Canvas().Font = font();
    Canvas().FontColor = clWindowText;
    DrawCell(Col(), Row(), r, 0);
}

TInplaceEdit *TComboGrid::CreateEditor()
{
    return new TComboInplaceEdit(this);
}

void TComboGrid::CancelMode(QObject *sender)
{
    TStringGrid::CancelMode(sender);
    auto *editor = static_cast<TComboInplaceEdit *>(InplaceEditor());
    if (editor && editor->DropDownList() && sender != editor && sender != editor->DropDownList())
        editor->DropDownList()->hide();
}

bool TComboGrid::CanEditShow()
{
    const bool platformRule = BaseCanEditShow();
    if (auto *editor = static_cast<TComboInplaceEdit *>(InplaceEditor()))
        editor->SetCellKind(GetCellKind(Col()));
    const TCellKind &kind = *GetCellKind(Col());
    if (kind.Editable && (kind.Kind == ckNormal || kind.Kind == ckCombo))
        return platformRule || (!EditorMode() && (Options() & goAlwaysShowEditor));
    HideEditor();
    InvalidateCell(Col(), Row());
    return false;
}

QString TComboGrid::GetEditMask(int ACol, int ARow)
{
    const TCellKind &kind = *GetCellKind(Col());
    if (kind.Kind == ckNormal && kind.Items.Count() >= 1 && !kind.Items[0].isEmpty())
        return kind.Items[0];
    return TStringGrid::GetEditMask(ACol, ARow);
}

int TComboGrid::GetEditLimit()
{
    const TCellKind &kind = *GetCellKind(Col());
    return kind.Kind == ckNormal ? kind.EditLimit : TStringGrid::GetEditLimit();
}

void TComboGrid::TopLeftChanged()
{
    TStringGrid::TopLeftChanged();
    if (IsRectEmpty(CellRect(Col(), Row())))
        HideEditorOutOfView();
    else if (CanEditShow())
        ShowEditor();
}

void TComboGrid::DoExit()
{
    TStringGrid::DoExit();
    HideEditor();
}

// ---- button and check cells ----------------------------------------------

void TComboGrid::GridBtnClick(int ACol, int ARow)
{
    if (OnGridBtnClick)
        OnGridBtnClick(this, ACol, ARow);
    Q_EMIT gridButtonClicked(GridCell { ACol, ARow });
}

void TComboGrid::EditEnd()
{
    if (OnEditEnd)
        OnEditEnd(this);
    Q_EMIT editEnded(GridCell { Col(), Row() });
}

// ---- the cell kinds as one value -------------------------------------------

QVariantList TComboGrid::cellKindValues() const
{
    QVariantList out;
    const TCellKind defaults;
    // Descriptors outlive what is written over them (a program may hold
    // one), so the list keeps entries with the defaults at its end: they say
    // nothing a missing entry would not.
    const auto isDefault = [&defaults](const TCellKind *k) {
        return !k
            || (k->Kind == defaults.Kind && k->CellAlign == defaults.CellAlign
                && k->FixedAlign == defaults.FixedAlign && k->Items == defaults.Items
                && k->Editable == defaults.Editable && k->DropDownWidth == defaults.DropDownWidth
                && k->Indent == defaults.Indent && k->EditLimit == defaults.EditLimit);
    };
    int count = d->m_cellKinds.Count();
    while (count > 0 && isDefault(d->m_cellKinds.At(count - 1)))
        --count;
    for (int c = 0; c < count; ++c) {
        const TCellKind *k = d->m_cellKinds.At(c);
        const TCellKind &kind = k ? *k : defaults;
        QVariantList objects;
        for (int i = 0; i < kind.Items.Count(); ++i)
            objects.append(kind.Items.Objects(i));
        out.append(QVariantMap {
            { QStringLiteral("kind"), static_cast<int>(kind.Kind) },
            { QStringLiteral("cellAlign"), static_cast<int>(kind.CellAlign) },
            { QStringLiteral("fixedAlign"), static_cast<int>(kind.FixedAlign) },
            { QStringLiteral("items"), kind.Items.ToStringList() },
            { QStringLiteral("itemObjects"), objects },
            { QStringLiteral("editable"), kind.Editable },
            { QStringLiteral("dropDownWidth"), static_cast<int>(kind.DropDownWidth) },
            { QStringLiteral("indent"), static_cast<int>(kind.Indent) },
            { QStringLiteral("editLimit"), static_cast<int>(kind.EditLimit) },
        });
    }
    return out;
}

void TComboGrid::setCellKindValues(const QVariantList &kinds)
{
    static const QStringList known { QStringLiteral("kind"), QStringLiteral("cellAlign"),
        QStringLiteral("fixedAlign"), QStringLiteral("items"), QStringLiteral("itemObjects"),
        QStringLiteral("editable"), QStringLiteral("dropDownWidth"), QStringLiteral("indent"),
        QStringLiteral("editLimit") };
    TCellKindList read(this);
    for (int c = 0; c < kinds.size(); ++c) {
        const QVariantMap m = kinds[c].toMap();
        for (auto it = m.keyBegin(); it != m.keyEnd(); ++it) {
            if (!known.contains(*it))
                qWarning(
                    "ComboGrid: cellKinds[%d]: unknown key \"%s\" ignored", c, qUtf8Printable(*it));
        }
        TCellKind *kind = read.GetCellKind(c);
        // Cut to the widths the descriptor keeps, as the stored lists are.
        kind->Kind = static_cast<std::uint8_t>(m.value(QStringLiteral("kind"), kind->Kind).toInt());
        kind->CellAlign = static_cast<TCellAlignment>(
            m.value(QStringLiteral("cellAlign"), kind->CellAlign).toInt());
        kind->FixedAlign = static_cast<TCellAlignment>(
            m.value(QStringLiteral("fixedAlign"), kind->FixedAlign).toInt());
        kind->Editable = m.value(QStringLiteral("editable"), kind->Editable).toBool();
        kind->DropDownWidth = m.value(QStringLiteral("dropDownWidth"), kind->DropDownWidth).toInt();
        kind->Indent
            = static_cast<std::int8_t>(m.value(QStringLiteral("indent"), kind->Indent).toInt());
        kind->EditLimit = m.value(QStringLiteral("editLimit"), kind->EditLimit).toInt();
        const QStringList items = m.value(QStringLiteral("items")).toStringList();
        const QVariantList objects = m.value(QStringLiteral("itemObjects")).toList();
        for (int i = 0; i < items.size(); ++i)
            kind->Items.AddObject(items[i], i < objects.size() ? objects[i].toInt() : 0);
    }
    d->m_cellKinds.Adopt(read);
    Invalidate();
    RefreshEditor();
    Q_EMIT cellKindsChanged();
}

void TComboGrid::drawFaceNow(const TRect &R, bool Pressed, const QString &Text, const TCellKind &K)
{
    TCanvas &canvas = Canvas();
    canvas.Font = font();
    canvas.FontColor = clWindowText;
    DrawKindCell(canvas, R, Pressed, (d->m_pressedState & gdFocused) != 0, Text, K);
}

void TComboGrid::narrowComboEditor(int ACol)
{
    auto *editor = static_cast<TComboInplaceEdit *>(InplaceEditor());
    if (editor && GetCellKind(ACol)->Kind == ckCombo)
        editor->SetEditRect();
}

void TComboGrid::ToggleCheckValue(QString &Text, const TCellKind &CellKind, TRect Rect)
{
    const TStringList &items = CellKind.Items;
    if (items.Count() > 0) {
        const int i = items.IndexOf(Text);
        int n = 0;
        if (i >= 0 && items.Objects(i) != 1) {
            n = i;
            for (int j = 0; j < items.Count(); ++j) {
                if (items.Objects(j) == 1) {
                    n = j;
                    break;
                }
            }
        }
        Text = items[n];
    }
    drawFaceNow(Rect, false, Text, CellKind);
}

void TComboGrid::WMLButtonDown(int X, int Y, Qt::KeyboardModifiers Shift)
{
    TStringGrid::WMLButtonDown(X, Y, Shift);
    int ACol, ARow;
    MouseToCell(X, Y, ACol, ARow);
    const TRect R = CellRect(ACol, ARow);
    d->m_pressedCol = -1;
    d->m_pressedRow = -1;
    if (!PtInRect(R, TPoint { X, Y }) || ARow < FixedRows())
        return;
    const TCellKind &K = *GetCellKind(ACol);
    const bool pressable
        = K.Kind == ckButton || (K.Kind == ckCheck && K.Editable && (Options() & goEditing));
    if (!pressable)
        return;
    d->m_pressedCol = ACol;
    d->m_pressedRow = ARow;
    d->m_pressedState = (ACol == Col() && ARow == Row()) ? gdFocused : 0;
    drawFaceNow(R, true, KindCellText(K, Cells(ACol, ARow)), K);
    Canvas().DrawFocusRect(R);
}

void TComboGrid::WMLButtonUp(int X, int Y, Qt::KeyboardModifiers Shift)
{
    TStringGrid::WMLButtonUp(X, Y, Shift);
    int ACol, ARow;
    MouseToCell(X, Y, ACol, ARow);
    if (ACol >= 0 && ARow >= 0)
        narrowComboEditor(ACol);
    if (d->m_pressedCol < 0)
        return;
    ACol = d->m_pressedCol;
    ARow = d->m_pressedRow;
    narrowComboEditor(ACol);
    const TRect R = CellRect(ACol, ARow);
    const TCellKind &K = *GetCellKind(ACol);
    drawFaceNow(R, false, KindCellText(K, Cells(ACol, ARow)), K);
    if (PtInRect(R, TPoint { X, Y })) {
        if (K.Kind == ckCheck) {
            QString V = Cells(ACol, ARow);
            ToggleCheckValue(V, K, R);
            SetCells(ACol, ARow, V);
        }
        GridBtnClick(ACol, ARow);
    }
    if (ACol >= FixedCols() && ARow >= FixedRows())
        Canvas().DrawFocusRect(R);
    d->m_pressedCol = -1;
    d->m_pressedRow = -1;
}

void TComboGrid::KeyPress(QString &Text)
{
    if (Text == QLatin1String("\r") && GetCellKind(Col())->Kind == ckButton) {
        GridBtnClick(Col(), Row());
        Text.clear();
        return;
    }
    TStringGrid::KeyPress(Text);
}

void TComboGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Space && GetCellKind(Col())->IsButtonOrCheck() && !LButtonDown()) {
        const TRect R = CellRect(Col(), Row());
        Perform(TGridMessage::LButtonDown, R.Left, R.Top);
        Key = 0;
        return;
    }
    TStringGrid::KeyDown(Key, Shift);
}

void TComboGrid::KeyUp(int &Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Space && GetCellKind(Col())->IsButtonOrCheck()) {
        const TRect R = CellRect(Col(), Row());
        Perform(TGridMessage::LButtonUp, R.Left, R.Top);
        Key = 0;
        return;
    }
    TStringGrid::KeyUp(Key, Shift);
}

} // namespace ComboGrid
