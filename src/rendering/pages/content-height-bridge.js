// Gives the result pages the message channel they were written for,
// window.webkit.messageHandlers.contentHeight.postMessage(height), carried over Qt WebChannel.
// Messages sent before the channel is connected are queued and delivered in order. It also sends
// the links the user clicks to the application.
(function () {
    'use strict';
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.contentHeight)
        return;

    // Chromium reports the root element's scrollHeight as at least the viewport height, so a page
    // could never tell its view to shrink. The pages mean the height of their content.
    const scrollHeight = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollHeight');
    Object.defineProperty(Element.prototype, 'scrollHeight', {
        configurable: true,
        enumerable: scrollHeight.enumerable,
        get: function () {
            if (this === document.documentElement && document.body) {
                return Math.ceil(Math.max(document.body.scrollHeight, this.getBoundingClientRect().height));
            }
            return scrollHeight.get.call(this);
        }
    });

    let bridge = null;
    const pending = [];
    window.webkit = window.webkit || {};
    window.webkit.messageHandlers = window.webkit.messageHandlers || {};
    window.webkit.messageHandlers.contentHeight = Object.freeze({
        postMessage: function (value) {
            if (bridge)
                bridge.post(value);
            else
                pending.push(value);
        }
    });

    // A link the user clicks opens in the system browser; the page itself never navigates (the
    // view refuses every navigation, since a script's navigation cannot be told from a click).
    let links = null;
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

    if (typeof qt === 'undefined' || !qt.webChannelTransport)
        return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.contentHeight;
        links = channel.objects.externalLink;
        pending.splice(0).forEach(function (value) { bridge.post(value); });
    });
})();
