// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "inplace_edit.h"

#include "string_grid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <limits>
#include <utility>

namespace ComboGrid {

TInplaceEdit::TInplaceEdit(TStringGrid *grid)
    : QLineEdit(grid->viewport())
    , m_grid(grid)
{
    setFrame(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    hide();
    m_keyRepeat.OnRelease = [this](QKeyEvent *e) { keyUp(e); };
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            m_grid->EditorTextChanged(CellText());
    });
}

void TInplaceEdit::SetEditMask(const QString &mask)
{
    m_editMask = mask;
    m_mask = TEditMask::Parse(mask);
    const bool wasLoading = m_loading;
    m_loading = true;
    setInputMask(m_mask.QtInputMask());
    m_loading = wasLoading;
}

QString TInplaceEdit::CellText() const
{
    return m_mask.IsEmpty() ? text() : m_mask.CellText(displayText());
}

void TInplaceEdit::SetCellText(const QString &text)
{
    if (m_mask.IsEmpty()) {
        setText(text);
        return;
    }
    // QLineEdit's setText skips a character that does not fit its position
    // and puts the next one there, so a blank before a digit (" 1  /  /  ")
    // would come back shifted ("1   /  /  "). Each character goes to its own
    // position instead, and the change counts once, when all are placed.
    const QString edit = m_mask.EditText(text);
    const bool wasLoading = m_loading;
    m_loading = true;
    setText(QString());
    const QVector<QChar> &positions = m_mask.Positions();
    for (qsizetype i = 0; i < edit.size() && i < positions.size(); ++i) {
        const QChar ch = edit.at(i);
        if (!positions.at(i).isNull() || ch == QLatin1Char(' ') || ch == m_mask.Blank())
            continue;
        setSelection(static_cast<int>(i), 1);
        insert(QString(ch));
    }
    setCursorPosition(0);
    m_loading = wasLoading;
    if (!m_loading)
        m_grid->EditorTextChanged(CellText());
}

void TInplaceEdit::SetMaxLength(int length)
{
    m_maxLength = length;
    // The grid loads no text longer than kMaxText, so this cuts none on loading.
    QLineEdit::setMaxLength(length > 0 ? std::min(length, kMaxText) : kMaxText);
}

void TInplaceEdit::PasteText(const QString &text)
{
    if (isReadOnly())
        return;
    QString piece = text;
    piece.remove(QChar(0));
    if (!m_mask.IsEmpty()) {
        insert(piece); // the mask bounds the length
        return;
    }
    const QString now = QLineEdit::text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int removed = hasSelectedText() ? selectionLength() : 0;
    const qsizetype kept = now.size() - removed;
    const qsizetype room = m_maxLength > 0 ? std::max<qsizetype>(0, m_maxLength - kept)
                                           : std::numeric_limits<int>::max() - kept;
    if (piece.size() > room)
        piece.truncate(room);
    if (kept + piece.size() <= kMaxText) {
        insert(piece);
        return;
    }
    QString whole;
    whole.reserve(kept + piece.size());
    whole.append(QStringView(now).left(start))
        .append(piece)
        .append(QStringView(now).mid(start + removed));
    m_grid->EditorTextChanged(whole);
    Q_EMIT longTextWritten();
    m_grid->EditorLongTextWritten();
}

void TInplaceEdit::SetTextRect(const TRect &r)
{
    m_textRect = r;
    // QLineEdit keeps a margin of its own of 2 pixels beside the text, which
    // the rectangle's left and right edges already count.
    setTextMargins(std::max(0, r.Left - 2), std::max(0, r.Top - 2),
        std::max(0, width() - r.Right - 2), std::max(0, height() - r.Bottom));
}

void TInplaceEdit::LoadText(const QString &text)
{
    m_loading = true;
    SetCellText(text);
    m_loading = false;
}

void TInplaceEdit::MoveTo(const TRect &r)
{
    setGeometry(r.Left, r.Top, r.Width(), r.Height());
    SetTextRect(TRect { 2, 2, r.Width() - 2, r.Height() });
}

void TInplaceEdit::KeyDown(int &, Qt::KeyboardModifiers) { }
void TInplaceEdit::KeyUp(int &, Qt::KeyboardModifiers) { }
void TInplaceEdit::WMSetFocus() { }
void TInplaceEdit::WMKillFocus() { }
void TInplaceEdit::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) { }
void TInplaceEdit::MouseMove(Qt::KeyboardModifiers, int, int) { }
void TInplaceEdit::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) { }

bool TInplaceEdit::forwardToGrid(QKeyEvent *e) const
{
    const bool wholeSelected = hasSelectedText() && selectedText() == text();
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Left:
        return wholeSelected || (!hasSelectedText() && cursorPosition() == 0);
    case Qt::Key_Right:
        return wholeSelected || (!hasSelectedText() && cursorPosition() == text().size());
    case Qt::Key_Home:
    case Qt::Key_End:
        return (e->modifiers() & Qt::ControlModifier) != 0;
    default:
        return false;
    }
}

void TInplaceEdit::DefaultKeyPress(QKeyEvent *e)
{
    if (forwardToGrid(e)) {
        m_grid->EditorKeyToGrid(e);
        return;
    }
    if (m_maxLength < 0 && !e->text().isEmpty() && e->text().at(0).isPrint())
        return;
    // The line edit's own paste takes any length, and lays all of it out.
    if (e->matches(QKeySequence::Paste)) {
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TInplaceEdit::keyPressEvent(QKeyEvent *e)
{
    m_keyRepeat.Press(e);
    int key = e->key();
    m_currentKey = e;
    KeyDown(key, e->modifiers());
    m_currentKey = nullptr;
    if (key == 0)
        return;
    DefaultKeyPress(e);
}

void TInplaceEdit::keyReleaseEvent(QKeyEvent *e)
{
    // A held key is one press series and one release here.
    if (m_keyRepeat.Release(e))
        keyUp(e);
}

void TInplaceEdit::keyUp(QKeyEvent *e)
{
    int key = e->key();
    m_currentKey = e;
    KeyUp(key, e->modifiers());
    m_currentKey = nullptr;
    if (key == 0)
        return;
    QLineEdit::keyReleaseEvent(e);
}

QRect TInplaceEdit::CharacterRect(int offset) const
{
    const QString shown = displayText();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    const QFontMetrics metrics(font());
    const QRect caret = cursorRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset))
        - metrics.horizontalAdvance(shown.left(cursorPosition()));
    return QRect(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
}

void TInplaceEdit::LeaveCell()
{
    if (m_leftCell || !hasFocus())
        return;
    m_leftCell = true;
    WMKillFocus();
}

void TInplaceEdit::EnterCell()
{
    if (!std::exchange(m_leftCell, false))
        return;
    // An input method places its window by the caret, which moved with the
    // editor; a focus change would have told it.
    updateMicroFocus();
    WMSetFocus();
}

void TInplaceEdit::focusInEvent(QFocusEvent *e)
{
    m_leftCell = false;
    QLineEdit::focusInEvent(e);
    WMSetFocus();
}

void TInplaceEdit::focusOutEvent(QFocusEvent *e)
{
    // The edit already ended where the editor left its cell with the focus.
    if (!std::exchange(m_leftCell, false))
        WMKillFocus();
    QLineEdit::focusOutEvent(e);
}

void TInplaceEdit::paintEvent(QPaintEvent *e)
{
    QLineEdit::paintEvent(e);
    PaintOver();
}

void TInplaceEdit::mousePressEvent(QMouseEvent *e)
{
    m_clickPending = e->button() == Qt::LeftButton;
    if (e->button() == Qt::RightButton) {
        MouseDown(
            e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
        return;
    }
    QLineEdit::mousePressEvent(e);
    MouseDown(
        e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_clickPending = false;
    QLineEdit::mouseDoubleClickEvent(e);
    MouseDown(
        e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TInplaceEdit::mouseMoveEvent(QMouseEvent *e)
{
    QLineEdit::mouseMoveEvent(e);
    MouseMove(e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // The selection's paste, which the line edit would take at any length.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
    } else {
        QLineEdit::mouseReleaseEvent(e);
    }
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton && m_clickPending && rect().contains(p))
        Click();
    if (e->button() == Qt::LeftButton)
        m_clickPending = false;
    MouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

void TInplaceEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The grid's menu, not the line edit's own: the editor is part of the grid.
    m_grid->Popup(e->globalPos());
    e->accept();
}

void TInplaceEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    SetTextRect(TRect { 2, 2, width() - 2, height() });
}

} // namespace ComboGrid
