#include "DocumentEditorView.h"

#include "core/manuscript/Manuscript.h"
#include "core/moods/Palette.h"
#include "core/text/LineBreaks.h"
#include "core/text/WritingFonts.h"
#include "core/undo/UndoHistory.h"
#include "ui/docs/FindBar.h"
#include "ui/style/CssColor.h"
#include "ui/editor/FocusTextView.h"
#include "ui/suggestions/SuggestionController.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDesktopServices>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr qreal kTopInset = 56;
constexpr qreal kVerticalInset = 120;
constexpr qreal kMinimumSideInset = 40;
constexpr qreal kCaretWidth = 2;
constexpr qreal kLineHeightPercent = 145;
constexpr qreal kParagraphSpacing = 4;
constexpr int kSerifSize = 19;
// 17.1 points, in the whole pixels fonts are set in.
constexpr int kMonospacedSize = 17;
// A revealed heading stands this far below the top of what shows.
constexpr qreal kRevealMargin = 48;
constexpr int kRevealMs = 250;
const QList<qreal> kHeadingScale{1.75, 1.4, 1.18, 1.05, 1.0, 1.0};

}

DocumentEditorView::DocumentEditorView(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_textView(new FocusTextView(this))
    , m_findBar(new FindBar(m_textView, this))
    , m_readOnlyNotice(new QLabel(readOnlyNotice(), this))
    , m_suggestions(new SuggestionController(m_textView, defaults, this))
    , m_revealing(new QVariantAnimation(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_findBar);
    column->addWidget(m_readOnlyNotice);
    column->addWidget(m_textView, 1);
    QFont small;
    small.setPixelSize(13);
    m_readOnlyNotice->setFont(small);
    m_readOnlyNotice->setAlignment(Qt::AlignCenter);
    m_readOnlyNotice->setWordWrap(true);
    m_readOnlyNotice->setContentsMargins(40, 16, 40, 0);
    m_readOnlyNotice->hide();

    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    m_textView->setCaretWidth(kCaretWidth);
    m_textView->setTopInset(kTopInset);
    m_textView->setBottomInset(kVerticalInset);
    m_textView->setHorizontalInset(kMinimumSideInset);
    m_textView->setLineHeightPercent(kLineHeightPercent);
    m_textView->setParagraphSpacing(kParagraphSpacing);
    m_textView->styler().setHeadingScale(kHeadingScale);
    m_textView->setMarkdownStyling(true);
    m_textView->setAllowsFind(true);
    // Nothing to write into before a document is shown.
    setWritable(false);

    QPointer<DocumentEditorView> self(this);
    m_suggestions->container = [self]() -> QWidget * { return self.data(); };
    m_suggestions->isActive = [self] {
        return self && self->m_textView->hasFocus() && !self->m_textView->isReadOnly();
    };
    m_suggestions->formats = [] { return true; };
    m_suggestions->appearance = [self] { return self ? self->m_appearance : Appearance::Aqua; };
    connect(m_textView, &FocusTextView::cancelled, this, &DocumentEditorView::dismissSuggestions);
    connect(m_textView, &FocusTextView::edited, this, &DocumentEditorView::scheduleSave);
    connect(m_textView, &FocusTextView::findRequested, this, &DocumentEditorView::performFindPanelAction);
    m_textView->onOpenLink = [this](const QUrl &link) {
        if (onOpenLink)
            onOpenLink(link);
        else
            QDesktopServices::openUrl(link);
    };

    // The menu has find and find next; previous is the editor's own key.
    auto *previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    previous->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QAction::triggered, this, [this] { performFindPanelAction(3); });
    addAction(previous);

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(defaultSaveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &DocumentEditorView::write);

    m_revealing->setDuration(kRevealMs);
    m_revealing->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_revealing, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_textView->verticalScrollBar()->setValue(qRound(value.toReal()));
    });
}

QString DocumentEditorView::readOnlyNotice()
{
    return QStringLiteral("Diese Datei lässt sich nicht als UTF-8-Text lesen. Quillmere zeigt und ändert sie nicht.");
}

bool DocumentEditorView::showsReadOnlyNotice() const
{
    return m_readOnlyNotice->isVisibleTo(this);
}

DocumentEditorView::~DocumentEditorView()
{
    // Typing of the last moments is not lost with the window.
    save();
}

void DocumentEditorView::setWritable(bool writable)
{
    m_textView->setReadOnly(!writable);
    // A text that cannot change is still read with the keys.
    if (!writable)
        m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void DocumentEditorView::open(std::shared_ptr<Manuscript> manuscript)
{
    if (manuscript == m_manuscript) {
        reloadIfChanged();
        return;
    }
    save();
    if (m_manuscript)
        m_histories[m_manuscript->id].leftWith = m_textView->text();
    dismissSuggestions();
    m_revealing->stop();
    m_manuscript = std::move(manuscript);
    if (!m_manuscript) {
        m_textView->setHistory(nullptr);
        setWritable(false);
        m_readOnlyNotice->hide();
        m_textView->setLinkBase({});
        m_textView->loadText(QString(), 0);
        m_synced.clear();
        return;
    }
    History &history = m_histories[m_manuscript->id];
    if (!history.steps) {
        history.steps = new UndoHistory(this);
    } else if (!sameText(m_manuscript->text, history.leftWith)) {
        // Changed elsewhere meanwhile: the steps would land in the wrong places.
        history.steps->removeAllActions();
    }
    m_textView->setHistory(history.steps);
    setWritable(!m_manuscript->readOnly);
    // An empty page would look like a lost text.
    m_readOnlyNotice->setVisible(m_manuscript->readOnly);
    // Before the text, so that it is styled once, with its pictures.
    m_textView->setLinkBase(QUrl::fromLocalFile(m_manuscript->id));
    m_textView->loadText(m_manuscript->text, 0);
    m_textView->verticalScrollBar()->setValue(0);
    m_synced = m_manuscript->text;
}

bool DocumentEditorView::sameText(const QString &bufferText, const QString &shown)
{
    // The view keeps one kind of line break; a file may have others.
    return bufferText == shown || LineBreaks::normalized(bufferText) == shown;
}

void DocumentEditorView::scheduleSave()
{
    m_saveTimer.start();
}

void DocumentEditorView::save()
{
    if (!m_saveTimer.isActive())
        return;
    m_saveTimer.stop();
    write();
}

void DocumentEditorView::write()
{
    if (!m_manuscript || m_manuscript->readOnly || sameText(m_manuscript->text, m_textView->text()))
        return;
    m_manuscript->replaceText(m_textView->text());
    m_synced = m_manuscript->text;
    if (onSaved)
        onSaved();
}

void DocumentEditorView::reloadIfChanged()
{
    // Typing not yet saved is no outside change: the buffer must differ
    // from what this editor last read or wrote.
    if (!m_manuscript || m_manuscript->text == m_synced)
        return;
    if (sameText(m_manuscript->text, m_textView->text())) {
        m_synced = m_manuscript->text;
        return;
    }
    // The outside text wins over typing not yet saved.
    m_saveTimer.stop();
    m_revealing->stop();
    dismissSuggestions();
    const qsizetype caret = m_textView->textCursor().selectionStart();
    QScrollBar *bar = m_textView->verticalScrollBar();
    const int scrolled = bar->value();
    m_textView->history().removeAllActions();
    // loadText() puts the caret no further than the new end.
    m_textView->loadText(m_manuscript->text, caret);
    bar->setValue(scrolled);
    m_synced = m_manuscript->text;
}

void DocumentEditorView::reveal(TextRange range)
{
    const qsizetype length = m_textView->text().size();
    if (range.start < 0 || range.length < 0 || range.start > length)
        return;
    QScrollBar *bar = m_textView->verticalScrollBar();
    const int from = bar->value();
    QTextCursor caret(m_textView->document());
    caret.setPosition(int(qMin(length, range.end())));
    m_textView->setTextCursor(caret);
    // Placing the caret scrolled to it at once; the animation starts from where the view was.
    bar->setValue(from);

    const qsizetype start = qMin(range.start, qMax<qsizetype>(length - 1, 0));
    auto target = [this, start] {
        QTextDocument *document = m_textView->document();
        const QTextBlock block = document->findBlock(int(start));
        const QRectF box = document->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineForTextPosition(int(start - block.position()));
        // A paragraph's first line starts at the paragraph's top, with the room above it.
        const qreal lineTop = box.top() + (line.isValid() && line.lineNumber() > 0 ? line.y() : 0);
        // The top line shows the text from its very top.
        if (lineTop <= m_textView->topInset())
            return 0;
        return qMax(0, qRound(lineTop - kRevealMargin));
    };
    m_revealing->stop();
    m_revealing->setStartValue(qreal(from));
    m_revealing->setEndValue(qreal(target()));
    disconnect(m_revealing, &QVariantAnimation::finished, this, nullptr);
    // Paragraphs laid out on the way may have moved the line a little.
    connect(m_revealing, &QVariantAnimation::finished, this, [this, target] {
        m_textView->verticalScrollBar()->setValue(target());
    });
    m_revealing->start();
    m_textView->setFocus();
}

void DocumentEditorView::focus()
{
    m_textView->setFocus();
}

void DocumentEditorView::apply(const Palette &palette, bool monospaced)
{
    QFont font = monospaced ? WritingFonts::monospaced() : WritingFonts::serif();
    font.setPixelSize(monospaced ? kMonospacedSize : kSerifSize);
    QColor selection = palette.caret.toColor();
    selection.setAlphaF(0.25f);
    m_textView->setSelectionColor(selection);
    m_textView->setLook(font, palette.text.toColor(), palette.caret.toColor());
    m_appearance = palette.appearance;
    m_suggestions->update();
    // A quiet bar: a faint thumb on no track, no arrows.
    m_textView->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(cssColor(palette.text.toColor(), 0.18), cssColor(palette.text.toColor(), 0.32)));
}

QString DocumentEditorView::text() const
{
    return m_textView->text();
}

void DocumentEditorView::setLinkBase(const QUrl &document)
{
    m_textView->setLinkBase(document);
}

void DocumentEditorView::setColumnWidth(qreal width)
{
    m_columnWidth = width;
    layOutColumn();
}

void DocumentEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutColumn();
}

void DocumentEditorView::layOutColumn()
{
    const qreal inset = qMax((width() - m_columnWidth) * 0.5, kMinimumSideInset);
    // Ordinary layout passes must not restyle the text.
    if (qAbs(inset - m_textView->horizontalInset()) <= 0.5)
        return;
    m_textView->setHorizontalInset(inset);
    m_textView->restyle();
    m_textView->updateCaret();
}

void DocumentEditorView::dismissSuggestions()
{
    m_suggestions->hide(false);
}

void DocumentEditorView::performFindPanelAction(int tag)
{
    switch (tag) {
    case 1:
        m_findBar->start();
        return;
    case 2:
    case 3:
        if (m_findBar->query().isEmpty()) {
            m_findBar->start();
            return;
        }
        m_findBar->show();
        if (tag == 2)
            m_findBar->findNext();
        else
            m_findBar->findPrevious();
        return;
    default:
        return;
    }
}
