/*
 * Builds the whole form in the constructor: heading, card and footer in a column inside a scroll
 * area whose backgrounds are left unfilled. makeCard adds the rows in display order. Simple
 * toggles and pickers are tied to the model through SettingsBindings. Rows whose look depends on
 * more than the control's own value get a show slot, connected to the model's change signal and
 * called once right away, so every row starts in the model's current state. The members keep only
 * the widgets those slots update later. Actions the form cannot carry out go out as signals or
 * straight to the model.
 */
#include "SettingsView.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/text/WritingFonts.h"
#include "ui/docs/QuietTextButton.h"
#include "ui/settings/CheckedLabel.h"
#include "ui/settings/MoodPicker.h"
#include "ui/settings/SegmentedPicker.h"
#include "ui/settings/SettingsBindings.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/ShortcutRecorderView.h"
#include "ui/settings/SoundControls.h"
#include "ui/settings/ToggleSwitch.h"
#include "ui/style/Dimmed.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kButtonPadding = 10;
constexpr int kButtonHeight = 26;
constexpr int kCalloutPixels = 12;
// Opacity of the footer's key line.
constexpr qreal kDimmed = 0.6;

// Every action button here has the same padding and height and is named so it can be found by
// object name.
QuietTextButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *made = new QuietTextButton(text, kButtonPadding, kButtonHeight, true, parent);
    made->setObjectName(name);
    return made;
}

// The switch is created without a parent; addRow reparents it into its row.
ToggleSwitch *toggle(const QString &name, const QString &text = QString())
{
    auto *made = new ToggleSwitch(text);
    made->setObjectName(name);
    return made;
}

}

SettingsView::SettingsView(AppModel &model, UserDefaults &defaults, ShortcutRecorder &recorder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("settingsView"));
    // The form has no parent until setWidget hands it to the scroll area.
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(36, 12, 36, 28);
    column->setSpacing(18);
    column->addWidget(makeHeading());
    column->addWidget(makeCard(recorder));
    column->addWidget(makeFooter());
    // The trailing stretch keeps the sections at the top when the window is taller than the form.
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget takes the viewport's width. With the horizontal bar off, the form never
    // scrolls sideways and the word-wrapped labels wrap to that width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's backdrop shows through the whole form.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(form);
    // setWidget() turns it on.
    form->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QWidget *SettingsView::makeHeading()
{
    auto *heading = new QLabel(QStringLiteral("Einstellungen"));
    heading->setObjectName(QStringLiteral("settingsHeading"));
    QFont font = WritingFonts::serif();
    font.setPixelSize(30);
    heading->setFont(font);
    return heading;
}

SettingsCard *SettingsView::makeCard(ShortcutRecorder &recorder)
{
    auto *card = new SettingsCard;
    card->setObjectName(QStringLiteral("settingsCard"));

    card->addRow(QStringLiteral("moodRow"), QStringLiteral("Stimmung"), QString(), {new MoodPicker(m_model, false)});

    auto *backdrop = new SegmentedPicker({{QStringLiteral("Landschaft"), QStringLiteral("landscape")},
                                          {QStringLiteral("Milchglas"), QStringLiteral("frosted")}});
    backdrop->setObjectName(QStringLiteral("backdropPicker"));
    // The backdrop binding is announced by landscapesChanged, and the same signal drives the row's
    // detail text below.
    SettingsBindings::bind(backdrop, m_model, m_model.backdropBinding(), &AppModel::landscapesChanged);
    // The empty, non-null detail makes addRow create the label that showBackdropDetail fills in.
    m_backdropDetail = card->addRow(QStringLiteral("backdropRow"), QStringLiteral("Hintergrund"), QStringLiteral(""),
                                    {backdrop})
                           .detail;
    connect(&m_model, &AppModel::landscapesChanged, this, &SettingsView::showBackdropDetail);
    showBackdropDetail();

    card->addRow(QStringLiteral("shortcutRow"), QStringLiteral("K\u00FCrzel zum Schreiben"), QString(),
                 {new ShortcutRecorderView(recorder)});
    card->addRow(QStringLiteral("ambienceRow"), QStringLiteral("Hintergrundklang"), QString(),
                 {SoundControls::ambiencePicker(m_model, nullptr)});
    card->addRow(QStringLiteral("keySoundRow"), QStringLiteral("Tippger\u00E4usch"), QString(),
                 {SoundControls::keySoundPicker(m_model, nullptr)});
    card->addRow(QStringLiteral("pauseMediaRow"), QStringLiteral("Videos und Musik anhalten"),
                 QStringLiteral("Pausiert, was gerade l\u00E4uft, und setzt es danach fort."),
                 {SoundControls::pauseMediaSwitch(m_model, nullptr)});
    card->addRow(QStringLiteral("dictationRow"), SoundControls::dictationTitle(), QString(),
                 {SoundControls::dictationSwitch(m_model, nullptr)});
    addSmoothingRow(card);

    // The glossary is wired by hand rather than through a binding. textEdited fires only for user
    // edits, so text set from the model is not written back.
    m_glossary = new QLineEdit;
    m_glossary->setObjectName(QStringLiteral("glossaryField"));
    m_glossary->setPlaceholderText(QStringLiteral("Quillmere, \u2026"));
    m_glossary->setText(m_model.glossaryText());
    m_glossary->setMinimumWidth(220);
    m_glossary->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid palette(mid); border-radius: 6px; padding: 3px 6px; background: palette(base); }"));
    connect(m_glossary, &QLineEdit::textEdited, &m_model, &AppModel::setGlossaryText);
    // Comparing first means the echo of the user's own edit does not call setText, which would
    // move the cursor to the end while typing.
    connect(&m_model, &AppModel::glossaryTextChanged, m_glossary, [this] {
        if (m_glossary->text() != m_model.glossaryText())
            m_glossary->setText(m_model.glossaryText());
    });
    card->addRow(QStringLiteral("glossaryRow"), QStringLiteral("Eigene Begriffe"),
                 QStringLiteral("So geschrieben, wie du sie willst \u2013 durch Kommas getrennt."), {m_glossary});

    addAccessRow(card);
    addRecentTextsRow(card);
    addMarkdownRow(card);

    auto *login = toggle(QStringLiteral("launchAtLoginSwitch"));
    SettingsBindings::bind(login, m_model, m_model.launchAtLoginBinding(), &AppModel::launchAtLoginChanged);
    card->addRow(QStringLiteral("launchAtLoginRow"), QStringLiteral("Beim Anmelden starten"), QString(), {login});

    auto *autoUpdate = toggle(QStringLiteral("autoUpdateSwitch"), QStringLiteral("Automatisch suchen"));
    SettingsBindings::bind(autoUpdate, m_model, m_model.autoUpdateBinding(), &AppModel::autoUpdateChanged);
    QuietTextButton *checkNow = button(QStringLiteral("checkNowButton"), QStringLiteral("Jetzt suchen"), nullptr);
    connect(checkNow, &QAbstractButton::clicked, this, &SettingsView::updateCheckRequested);
    // Only the row widget is kept, so setUpdatesRowVisible can hide the whole row and the card
    // drops its divider.
    m_updatesRow = card->addRow(QStringLiteral("updatesRow"), QStringLiteral("Updates"), QString(),
                                {autoUpdate, checkNow})
                       .row;
    return card;
}

void SettingsView::addSmoothingRow(SettingsCard *card)
{
    m_smoothingSwitch = toggle(QStringLiteral("cleanupSwitch"));
    // The switch's state follows cleanupEnabledChanged through the binding. Its availability and
    // detail follow a separate signal, wired below.
    SettingsBindings::bind(m_smoothingSwitch, m_model, m_model.cleanupBinding(), &AppModel::cleanupEnabledChanged);
    m_smoothingDetail
        = card->addRow(QStringLiteral("cleanupRow"), QStringLiteral("Diktat gl\u00E4tten"), QStringLiteral(""),
                       {m_smoothingSwitch})
              .detail;
    connect(&m_model, &AppModel::cleanupUnavailableReasonChanged, this, &SettingsView::showSmoothing);
    showSmoothing();
}

void SettingsView::addAccessRow(SettingsCard *card)
{
    m_accessAllowed = new CheckedLabel(QStringLiteral("Erlaubt"));
    m_accessAllowed->setObjectName(QStringLiteral("accessAllowed"));
    m_accessButton = button(QStringLiteral("accessButton"), QStringLiteral("Zugriff erlauben \u2026"), nullptr);
    // The row changes only when the model reports trustedChanged, not on the click itself.
    connect(m_accessButton, &QAbstractButton::clicked, &m_model, &AppModel::requestAccessibility);
    card->addRow(QStringLiteral("accessRow"), QStringLiteral("Bedienungshilfen"), QString(),
                 {m_accessAllowed, m_accessButton});
    connect(&m_model, &AppModel::trustedChanged, this, &SettingsView::showAccess);
    showAccess();
}

void SettingsView::addRecentTextsRow(SettingsCard *card)
{
    m_clearRecent = button(QStringLiteral("clearRecentButton"), QStringLiteral("L\u00F6schen"), nullptr);
    // The stored texts are cleared through LastText, then the model is asked to refresh. The
    // button's enabled state follows recentTextCountChanged.
    connect(m_clearRecent, &QAbstractButton::clicked, this, [this] {
        LastText::clear(m_defaults);
        m_model.refresh();
    });
    auto *keep = toggle(QStringLiteral("keepRecentSwitch"));
    SettingsBindings::bind(keep, m_model, m_model.keepRecentTextsBinding(), &AppModel::keepRecentTextsChanged);
    card->addRow(QStringLiteral("recentTextsRow"), QStringLiteral("Letzte Texte merken"),
                 QStringLiteral("Die letzten f\u00FCnf, nur auf diesem Computer \u2013 zum Kopieren aus der Men\u00FCleiste."),
                 {m_clearRecent, keep});
    connect(&m_model, &AppModel::recentTextCountChanged, this, &SettingsView::showRecentTexts);
    showRecentTexts();
}

void SettingsView::addMarkdownRow(SettingsCard *card)
{
    m_markdownDefault = new CheckedLabel(QStringLiteral("Mit Quillmere"));
    m_markdownDefault->setObjectName(QStringLiteral("markdownDefaultLabel"));
    m_markdownButton = button(QStringLiteral("markdownDefaultButton"), QStringLiteral("Mit Quillmere \u00F6ffnen \u2026"),
                              nullptr);
    connect(m_markdownButton, &QAbstractButton::clicked, this, [this] {
        // Without an actions object the click does nothing.
        if (AppActions *actions = m_model.actions())
            actions->makeMarkdownDefault();
    });
    card->addRow(QStringLiteral("markdownRow"), QStringLiteral("Markdown-Dateien"),
                 QStringLiteral("Doppelklick im Dateimanager \u00F6ffnet .md-Dateien in Quillmere."),
                 {m_markdownDefault, m_markdownButton});
    connect(&m_model, &AppModel::markdownDefaultChanged, this, &SettingsView::showMarkdownDefault);
    showMarkdownDefault();
}

QWidget *SettingsView::makeFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(8);
    m_footer = new QLabel;
    m_footer->setObjectName(QStringLiteral("footerKeys"));
    m_footer->setWordWrap(true);
    QFont callout = m_footer->font();
    callout.setPixelSize(kCalloutPixels);
    m_footer->setFont(callout);
    dim(m_footer, kDimmed);
    row->addWidget(m_footer, 1);
    connect(&m_model, &AppModel::shortcutChanged, this, &SettingsView::showFooter);
    showFooter();

    // The footer buttons are parented to the footer directly, unlike the card's controls.
    QuietTextButton *feedback = button(QStringLiteral("feedbackButton"), QStringLiteral("Feedback senden \u2026"), footer);
    connect(feedback, &QAbstractButton::clicked, this, &SettingsView::feedbackRequested);
    row->addWidget(feedback, 0, Qt::AlignVCenter);
    QuietTextButton *tour = button(QStringLiteral("tourButton"), QStringLiteral("Einf\u00FChrung zeigen"), footer);
    // The practice text is emptied before the mode switches to the tour.
    connect(tour, &QAbstractButton::clicked, this, [this] {
        m_model.setPracticeText(QString());
        m_model.setMode(AppModel::Mode::Tour);
    });
    row->addWidget(tour, 0, Qt::AlignVCenter);
    return footer;
}

void SettingsView::setUpdatesRowVisible(bool visible)
{
    m_updatesRow->setVisible(visible);
}

void SettingsView::showBackdropDetail()
{
    // The text depends only on landscapes(): true describes the picture backdrop, false the
    // frosted one.
    m_backdropDetail->setText(m_model.landscapes()
                                  ? QStringLiteral("Ein blasses Bild zur Stimmung, davor f\u00E4llt Schnee oder Regen.")
                                  : QStringLiteral("Dein Bildschirm scheint unscharf durch, wie durch Milchglas."));
}

void SettingsView::showSmoothing()
{
    // A present reason replaces the usual description and disables the switch. Without one the
    // description shows and the switch is usable. The switch's checked state still comes from the
    // binding.
    const std::optional<QString> reason = m_model.cleanupUnavailableReason();
    m_smoothingDetail->setText(reason.value_or(
        QStringLiteral("Lokal mit deinem Sprachmodell: F\u00FCllw\u00F6rter, Satzzeichen, deine Begriffe.")));
    m_smoothingSwitch->setEnabled(!reason);
}

void SettingsView::showAccess()
{
    // Exactly one of the two is visible: the check label when trusted, otherwise the button that
    // asks for access.
    m_accessAllowed->setVisible(m_model.trusted());
    m_accessButton->setVisible(!m_model.trusted());
}

void SettingsView::showRecentTexts()
{
    // The button is enabled only while at least one recent text is counted.
    m_clearRecent->setEnabled(m_model.recentTextCount() > 0);
}

void SettingsView::showMarkdownDefault()
{
    // As with access, either the check label or the button shows, never both.
    m_markdownDefault->setVisible(m_model.markdownDefault());
    m_markdownButton->setVisible(!m_model.markdownDefault());
}

void SettingsView::showFooter()
{
    // The footer is rebuilt on shortcutChanged. Only the first key group comes from the model; the
    // other keys are fixed, and every group is rendered through KeyDisplay.
    const auto keys = [](const QString &glyphs) { return KeyDisplay::shown(glyphs); };
    m_footer->setText(keys(m_model.shortcut().display()) + QStringLiteral(" schreiben \u00B7 ") + keys(QStringLiteral("\u2318\u21A9"))
                      + QStringLiteral(" einsetzen \u00B7 ") + keys(QStringLiteral("esc"))
                      + QStringLiteral(" beiseitelegen \u00B7 ") + keys(QStringLiteral("\u2318D"))
                      + QStringLiteral(" diktieren \u00B7 :wort Emoji \u00B7 ")
                      // The range stays on one line.
                      + keys(QStringLiteral("\u23181\u2060\u2013\u20603")) + QStringLiteral(" Stimmung"));
}
