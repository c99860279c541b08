#!/usr/bin/env node
// Runs every case of tests/flowchart/repair-corpus.txt through mermaid.parse() of the pinned
// mermaid (resources/web/node_modules, after `npm ci` there) and prints how many broken answers
// parse as given and after the repair. With the path of the flowchart_repair filter it repairs
// each answer with the C++ code; without it, it takes the corpus's expected code.
//
//   node bench/flowchart/check-corpus.js [path/to/flowchart_repair]
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { spawnSync } = require('child_process');

const root = path.resolve(__dirname, '..', '..');
const corpusPath = path.join(root, 'tests', 'flowchart', 'repair-corpus.txt');
const mermaidPath = path.join(root, 'resources', 'web', 'node_modules', 'mermaid', 'dist', 'mermaid.min.js');

// mermaid.min.js expects a browser. Parsing needs no layout, so a document that only hands out
// inert elements is enough: the entity decoder creates one element at load, and the bundled
// DOMPurify only installs its hooks when it sees a document node and an Element class (without
// a real DOM it then returns label text unsanitised, which parsing does not care about).
function loadMermaid() {
  const element = () => ({ innerHTML: '', textContent: '', style: {}, setAttribute() {}, appendChild() {},
                           getAttribute() { return null; } });
  globalThis.document = { nodeType: 9, createElement: element, createElementNS: element, querySelector: () => null,
                          querySelectorAll: () => [], body: element() };
  globalThis.Element = class Element {};
  globalThis.window = globalThis;
  globalThis.addEventListener = () => {};
  const warn = console.warn;
  console.warn = () => {}; // KaTeX complains about quirks mode
  vm.runInThisContext(fs.readFileSync(mermaidPath, 'utf8'), { filename: mermaidPath });
  console.warn = warn;
  globalThis.mermaid.initialize({ startOnLoad: false });
  return globalThis.mermaid;
}

// The same format RepairCorpus.cpp reads: "@@@ repair|none|valid <name>", "@@@ expected".
function readCorpus() {
  const cases = [];
  let section = null;
  let text = [];
  const body = () => { while (text.length && text[text.length - 1] === '') text.pop(); return text.join('\n'); };
  const flush = () => {
    if (section === 'expected') cases[cases.length - 1].expected = body();
    else if (section) cases[cases.length - 1].input = body();
    text = [];
  };
  for (const line of fs.readFileSync(corpusPath, 'utf8').split('\n')) {
    if (!line.startsWith('@@@ ')) { text.push(line); continue; }
    flush();
    const [, kind, ...name] = line.split(' ');
    section = kind;
    if (kind !== 'expected') cases.push({ kind, name: name.join(' ') });
  }
  flush();
  return cases;
}

async function parses(mermaid, code) {
  try { await mermaid.parse(code); return true; } catch (e) { return false; }
}

function repairedByProgram(program, input) {
  const run = spawnSync(program, [], { input, encoding: 'utf8' });
  return run.status === 0 ? run.stdout : null;
}

(async () => {
  const program = process.argv[2];
  const mermaid = loadMermaid();
  const cases = readCorpus();
  const broken = cases.filter(c => c.kind === 'repair');
  let parsedAsGiven = 0, parsedAfter = 0, failures = 0;
  for (const c of broken) {
    if (await parses(mermaid, c.input)) { parsedAsGiven++; console.log(`parses as given: ${c.name}`); }
    const code = program ? repairedByProgram(program, c.input) : c.expected;
    if (program && code !== c.expected) console.log(`repair differs from the expected code: ${c.name}`);
    if (code !== null && await parses(mermaid, code)) parsedAfter++;
    else console.log(`does not parse after the repair: ${c.name}`);
  }
  for (const c of cases.filter(c => c.kind === 'valid')) {
    if (!(await parses(mermaid, c.input))) { failures++; console.log(`valid diagram does not parse: ${c.name}`); }
  }
  for (const c of cases.filter(c => c.kind === 'none')) {
    if (program && repairedByProgram(program, c.input) !== null) { failures++; console.log(`code found in: ${c.name}`); }
  }
  const share = n => `${n}/${broken.length} (${(100 * n / broken.length).toFixed(1)} %)`;
  console.log(`broken answers that parse as given: ${share(parsedAsGiven)}`);
  console.log(`broken answers that parse after the repair: ${share(parsedAfter)}`);
  process.exitCode = failures ? 1 : 0;
})();
