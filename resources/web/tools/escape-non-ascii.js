// Writes a copy of a JavaScript file in which every character outside ASCII is replaced by its
// \uXXXX escape. The result pages carry a library as base64 and run it through atob() and eval();
// atob() yields one character per byte, so any UTF-8 sequence in the source (mermaid has
// non-ASCII object keys such as {î: ...}) would turn into different characters or a syntax error.
// JavaScript reads \uXXXX the same in identifiers, strings, regular expressions and comments.
'use strict';
const fs = require('fs');

const [input, output] = process.argv.slice(2);
if (!input || !output) {
    console.error('usage: node escape-non-ascii.js <input.js> <output.js>');
    process.exit(2);
}
const source = fs.readFileSync(input, 'utf8');
let escaped = '';
for (let i = 0; i < source.length; i++) {
    const unit = source.charCodeAt(i);
    // An escape written as a backslash and a non-ASCII character would become a backslash and
    // "\uXXXX", which reads differently: refuse rather than write a library that misbehaves.
    if (unit >= 0x80) {
        let backslashes = 0;
        while (i - backslashes > 0 && source[i - backslashes - 1] === '\\')
            ++backslashes;
        if (backslashes % 2 === 1) {
            console.error(`${input}: a backslash escapes a non-ASCII character at offset ${i}; cannot rewrite it safely`);
            process.exit(1);
        }
    }
    escaped += unit < 0x80 ? source[i] : '\\u' + unit.toString(16).padStart(4, '0');
}
fs.writeFileSync(output, escaped);
