// Runs in a script world of its own, out of reach of every script of the page, and holds the only
// link to the application (the web channel). It passes on the heights the page reports and the
// links the user clicks; the application opens a link only right after a real click on the view.
let bridge = null;
let links = null;
const pending = [];

function post(value) {
    if (bridge)
        bridge.post(value);
    else
        pending.push(value);
}

document.addEventListener('pactora-content-height', function (event) {
    if (typeof event.detail === 'number')
        post(event.detail);
}, true);

// A link the user clicks opens in the system browser; the page itself never navigates (the view
// refuses every navigation, since a script's navigation cannot be told from a click).
document.addEventListener('click', function (event) {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link)
        return;
    event.preventDefault();
    if (!event.isTrusted || !links)
        return;
    const href = link.getAttribute('href') || link.getAttribute('xlink:href');
    if (href)
        links.open(new URL(href, document.baseURI).href);
}, true);

if (typeof qt !== 'undefined' && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.contentHeight;
        links = channel.objects.externalLink;
        pending.splice(0).forEach(function (value) { bridge.post(value); });
    });
}
