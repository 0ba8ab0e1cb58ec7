#pragma once

#include "core/docs/DocumentEditor.h"
#include "core/moods/Palette.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

class FindBar;
class QLabel;
class FocusTextView;
class QVariantAnimation;
class SuggestionController;
class UndoHistory;
class UserDefaults;

// The docs window's editing pane: one writing view showing one library
// document at a time with live Markdown styling, in a centred column. It
// writes the user's changes back to the document's shared buffer a short
// pause after the last change, keeps one undo history per document for as
// long as it lives, takes over a text changed elsewhere (the focus
// overlay), and offers emoji and slash-command suggestions and a find bar.
class DocumentEditorView : public QWidget, public DocumentEditor
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultSaveDelay{600};
    static constexpr qreal defaultColumnWidth = 700;

    // The recently chosen emoji are read from and kept in `defaults`.
    explicit DocumentEditorView(UserDefaults &defaults, QWidget *parent = nullptr);
    ~DocumentEditorView() override;

    void open(std::shared_ptr<Manuscript> manuscript) override;
    const std::shared_ptr<Manuscript> &manuscript() const override { return m_manuscript; }
    void save() override;
    void reloadIfChanged() override;
    void reveal(TextRange range) override;
    void focus() override;
    void apply(const Palette &palette, bool monospaced) override;
    QString text() const override;
    void setLinkBase(const QUrl &document) override;

    FocusTextView *textView() const { return m_textView; }
    FindBar *findBar() const { return m_findBar; }
    // Shown over a text that cannot be read, instead of an empty page.
    static QString readOnlyNotice();
    bool showsReadOnlyNotice() const;
    SuggestionController *suggestions() const { return m_suggestions; }
    // The widest the text runs; narrower editors keep a margin instead.
    qreal columnWidth() const { return m_columnWidth; }
    void setColumnWidth(qreal width);
    // How long after the last change the text is saved.
    void setSaveDelay(std::chrono::milliseconds delay) { m_saveTimer.setInterval(delay); }
    bool isSavePending() const { return m_saveTimer.isActive(); }

public Q_SLOTS:
    // The menu's find commands, from the text or the find bar: 1 find,
    // 2 next, 3 previous.
    void performFindPanelAction(int tag);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether the buffer holds what the view shows, line breaks aside.
    static bool sameText(const QString &bufferText, const QString &shown);
    void scheduleSave();
    void setWritable(bool writable);
    // Hands a changed text to the buffer.
    void write();
    // Centres the text in a column of at most `columnWidth`.
    void layOutColumn();
    void dismissSuggestions();

    // What a document's history was recorded on: the text as this editor
    // last held it. Where the buffer now holds another, the steps no
    // longer fit it.
    struct History
    {
        UndoHistory *steps = nullptr;
        QString leftWith;
    };

    FocusTextView *m_textView;
    FindBar *m_findBar;
    QLabel *m_readOnlyNotice;
    SuggestionController *m_suggestions;
    std::shared_ptr<Manuscript> m_manuscript;
    // The buffer's text as this editor last read or wrote it.
    QString m_synced;
    QHash<QString, History> m_histories;
    QTimer m_saveTimer;
    qreal m_columnWidth = defaultColumnWidth;
    QVariantAnimation *m_revealing;
    Appearance m_appearance = Appearance::Aqua;
};
