#include "PageCompatibility.h"

namespace {

// The page lays task items out with :has(), which this engine (Chromium
// 102) does not know: every box would sit in the page's top-left corner,
// on top of each other. Where :has() is missing, the items are marked with
// classes carrying the same rules, again after each body swap.
const char taskLayout[] = R"JS(
(function () {
  if (CSS.supports('selector(:has(a))')) return;
  function mark() {
    document.querySelectorAll('li').forEach(function (item) {
      var box = item.querySelector(':scope > input[type=checkbox]');
      item.classList.toggle('qm-task', !!box);
      item.classList.toggle('qm-task-done', !!box && box.checked);
    });
  }
  document.addEventListener('DOMContentLoaded', function () {
    var style = document.createElement('style');
    style.textContent =
      'li.qm-task { list-style: none; position: relative; margin-left: -1.4em; padding-left: 1.85em; }\n' +
      'li.qm-task-done { color: var(--soft); text-decoration: line-through; text-decoration-color: var(--rule); }';
    document.head.appendChild(style);
    mark();
    var content = document.getElementById('content');
    if (content) new MutationObserver(mark).observe(content, {childList: true});
  });
})();
)JS";

// Without color-mix() the page's --soft, --rule and --wash are missing,
// and so are the whole border declarations that mix a colour (the empty
// task box's frame, the link underline). The same mixtures as rgba() of
// the page's own --ink and --accent.
const char colourMixing[] = R"JS(
(function () {
  if (CSS.supports('color', 'color-mix(in srgb, red 50%, transparent)')) return;
  function channels(name) {
    var value = getComputedStyle(document.documentElement).getPropertyValue(name);
    var numbers = value.match(/[0-9.]+/g);
    return numbers && numbers.length >= 3 ? numbers.slice(0, 3).join(', ') : null;
  }
  document.addEventListener('DOMContentLoaded', function () {
    var ink = channels('--ink'), accent = channels('--accent');
    if (!ink || !accent) return;
    var style = document.createElement('style');
    style.textContent =
      ':root { --soft: rgba(' + ink + ', 0.68); --rule: rgba(' + ink + ', 0.16); --wash: rgba(' + ink + ', 0.06); }\n' +
      'input[type=checkbox] { border: 1.5px solid rgba(' + ink + ', 0.4); }\n' +
      'a { border-bottom: 1px solid rgba(' + accent + ', 0.4); }\n' +
      '::selection { background: rgba(' + accent + ', 0.3); }';
    document.head.appendChild(style);
  });
})();
)JS";

}

namespace PageCompatibility {

QWebEngineScript pageScript(const QString &name, const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

QList<QWebEngineScript> scripts()
{
    return {pageScript(QStringLiteral("quillmere-task-layout"), QLatin1String(taskLayout)),
            pageScript(QStringLiteral("quillmere-colour-mixing"), QLatin1String(colourMixing))};
}

}
