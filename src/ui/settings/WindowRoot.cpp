/*
 * Holds the window content: a dimmed brand header above a QStackedWidget with two pages, the
 * settings form and a tour page. The model's modeChanged signal picks the page. moodChanged and
 * the desktop appearance's changed signal both recolour the palette and the header glyph through
 * applyMood. The tour widget is added later with setTourView. finishTour records onboarding and
 * sets Settings mode, which switches the page back to the form through modeChanged.
 */
#include "WindowRoot.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/brand/BrandMark.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/text/WritingFonts.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/settings/SettingsView.h"
#include "ui/style/Dimmed.h"
#include "ui/style/WithAlpha.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kGlyphSize = 18;
constexpr qreal kHeaderOpacity = 0.6;
}

WindowRoot::WindowRoot(AppModel &model, UserDefaults &defaults, ShortcutRecorder &recorder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_defaults(defaults)
    , m_pages(new QStackedWidget(this))
    , m_settings(new SettingsView(model, defaults, recorder))
    , m_tourPage(new QWidget)
{
    setObjectName(QStringLiteral("windowRoot"));
    m_tourPage->setObjectName(QStringLiteral("tourPage"));
    auto *tourColumn = new QVBoxLayout(m_tourPage);
    tourColumn->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_settings);
    m_pages->addWidget(m_tourPage);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(6);
    column->addWidget(makeHeader());
    column->addWidget(m_pages, 1);

    connect(&model, &AppModel::modeChanged, this, &WindowRoot::showMode);
    connect(&model, &AppModel::moodChanged, this, &WindowRoot::applyMood);
    connect(&DesktopAppearance::instance(), &DesktopAppearance::changed, this, &WindowRoot::applyMood);
    // Both are called once here, because the connected signals only report later changes.
    applyMood();
    showMode();
}

QWidget *WindowRoot::makeHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("brandHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(36, 0, 36, 0);
    row->setSpacing(6);
    auto *glyph = new QLabel(header);
    glyph->setObjectName(QStringLiteral("brandGlyph"));
    glyph->setFixedSize(kGlyphSize, kGlyphSize);
    row->addWidget(glyph);
    auto *name = new QLabel(QStringLiteral("Quillmere"), header);
    QFont serif = WritingFonts::serif();
    serif.setPixelSize(15);
    name->setFont(serif);
    row->addWidget(name);
    row->addStretch(1);
    // The opacity effect covers the whole header, so the glyph and the name fade together.
    dim(header, kHeaderOpacity);
    return header;
}

void WindowRoot::applyMood()
{
    const Palette palette = m_model.mood().palette(DesktopAppearance::instance().current());
    const QColor ink = palette.text.toColor();
    // Starts from the widget's current palette. Only the roles listed below are replaced.
    QPalette colours = QWidget::palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, ink);
    colours.setColor(QPalette::PlaceholderText, withAlpha(ink, 0.45));
    // The field background contrasts with the ink: dark ink (lightness below 0.5) gets white at
    // 0.35, light ink gets black at 0.35.
    colours.setColor(QPalette::Base, withAlpha(ink.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black), 0.35));
    colours.setColor(QPalette::Mid, withAlpha(ink, 0.25));
    // Set on the root, so child widgets that set no palette of their own inherit these colours.
    setPalette(colours);
    if (auto *glyph = findChild<QLabel *>(QStringLiteral("brandGlyph"))) {
        const qreal ratio = devicePixelRatioF();
        // Rendered in device pixels and tagged with the ratio. At a ratio of 2, the 18 px glyph
        // becomes a 36 px image that still shows at 18 logical pixels.
        QImage image = BrandMark::image(qRound(kGlyphSize * ratio), ink);
        image.setDevicePixelRatio(ratio);
        glyph->setPixmap(QPixmap::fromImage(image));
    }
}

void WindowRoot::setTourView(QWidget *tour)
{
    // m_tour is a QPointer, so a tour destroyed elsewhere reads as null and the delete is
    // harmless. Deleting an earlier tour also removes it from the page's layout.
    delete m_tour;
    m_tour = tour;
    if (tour)
        m_tourPage->layout()->addWidget(tour);
}

QWidget *WindowRoot::currentPage() const
{
    return m_pages->currentWidget();
}

void WindowRoot::showMode()
{
    // Any mode other than Tour shows the settings form.
    m_pages->setCurrentWidget(m_model.mode() == AppModel::Mode::Tour ? m_tourPage : static_cast<QWidget *>(m_settings));
}

void WindowRoot::finishTour()
{
    // Onboarding is recorded before the mode change, so it is already saved when the switch to the
    // form takes effect.
    m_defaults.setValue(SettingsKey::onboardingDone, true);
    m_model.setMode(AppModel::Mode::Settings);
}
