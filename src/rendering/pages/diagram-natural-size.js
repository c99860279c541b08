// mermaid draws a diagram 100% wide and caps it with an inline max-width at its natural width.
// The diagram page's own svg rule lifts that cap (it means "no wider than the page" and "natural
// size" respectively), which would stretch every diagram to the page width: a two-box chart would
// fill the results pane, and in the zoom sheet the magnification would change nothing, because the
// drawing would shrink back to the page's width. Giving the drawn svg its natural width as its
// width keeps what the rules mean.
(function () {
    'use strict';
    function naturalise(svg) {
        if (!svg.parentElement || svg.parentElement.id !== 'diagram' || svg.getAttribute('width') !== '100%')
            return;
        const cap = /max-width:\s*([\d.]+)px/.exec(svg.getAttribute('style') || '');
        const viewBox = svg.viewBox && svg.viewBox.baseVal;
        const width = cap ? parseFloat(cap[1]) : (viewBox ? viewBox.width : 0);
        if (width > 0)
            svg.setAttribute('width', String(width));
    }
    new MutationObserver(function (records) {
        for (const record of records) {
            for (const node of record.addedNodes) {
                if (node instanceof SVGSVGElement)
                    naturalise(node);
                else if (node.querySelectorAll)
                    node.querySelectorAll('svg').forEach(naturalise);
            }
        }
    }).observe(document, { childList: true, subtree: true });
})();
