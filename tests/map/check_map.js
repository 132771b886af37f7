// Checks a source map with the format's reference reader (node's
// source-map), on its own reading of the bytes: for every mapped position
// of the output, the output's bytes from there to the next position the
// map names (or the line's end), less the blanks they end in, are the
// source's bytes at the position it points at; and every byte of the
// output but a blank lies in such a run.
//
//   node check_map.js OUTPUT MAP SOURCE...   (the sources in the map's order)
//   node check_map.js --tree DIR             (every NAME.map below DIR, its
//                                             output NAME and its sources
//                                             named from its folder)
//
// Files are read as bytes (latin1: a byte a character), so columns are
// bytes. Exit status 0 when the map holds, 1 with the first faults listed.
'use strict';
const fs = require('fs');
const { SourceMapConsumer } = require('source-map');

const path = require('path');
const lines = (text) => text.split(/\r\n|\r|\n/);
const faults = [];
const fault = (text) => { if (faults.length < 20) faults.push(text); };
let mapped = 0;
let maps = 0;

function check(outputPath, mapPath, sourcePaths) {
const output = lines(fs.readFileSync(outputPath, 'latin1'));
const raw = JSON.parse(fs.readFileSync(mapPath, 'latin1'));
if (sourcePaths === null) sourcePaths = raw.sources.map((s) => path.join(path.dirname(mapPath), s));
const sources = sourcePaths.map((p) => lines(fs.readFileSync(p, 'latin1')));
const consumer = new SourceMapConsumer(raw);
const names = consumer.sources;
++maps;
if (names.length !== sources.length) {
  fault(`${mapPath}: ${names.length} sources in the map, ${sources.length} given`);
  return;
}

// The segments of each output line, as the reader decodes them.
const byLine = new Map();
consumer.eachMapping((m) => {
  if (!byLine.has(m.generatedLine)) byLine.set(m.generatedLine, []);
  byLine.get(m.generatedLine).push(m);
}, null, SourceMapConsumer.GENERATED_ORDER);

output.forEach((text, index) => {
  const line = index + 1;
  const segments = (byLine.get(line) || []).slice().sort((a, b) => a.generatedColumn - b.generatedColumn);
  const covered = new Array(text.length).fill(false);
  segments.forEach((m, i) => {
    const from = m.generatedColumn;
    const to = i + 1 < segments.length ? segments[i + 1].generatedColumn : text.length;
    if (from >= text.length && text.length > 0) fault(`${outputPath}:${line}: a segment at column ${from}, behind the line`);
    // A segment that points nowhere (the reader may give it a source of ".").
    if (m.source === null || m.originalLine === null || m.originalLine === undefined) return;
    const s = names.indexOf(m.source);
    const source = sources[s];
    // The blanks behind a token are the layout's, which no segment names.
    const want = text.slice(from, to).replace(/ +$/, '');
    const srcLine = source[m.originalLine - 1];
    const got = srcLine === undefined ? undefined : srcLine.slice(m.originalColumn, m.originalColumn + want.length);
    if (got !== want)
      fault(`${outputPath}:${line}:${from}: output ${JSON.stringify(want)} but ${sourcePaths[s]}:${m.originalLine}:${m.originalColumn} holds ${JSON.stringify(got)}`);
    for (let c = from; c < to && c < text.length; ++c) covered[c] = true;
    ++mapped;
  });
  for (let c = 0; c < text.length; ++c)
    if (!covered[c] && text[c] !== ' ') {
      fault(`${outputPath}:${line}:${c}: byte ${JSON.stringify(text[c])} of the output has no mapping`);
      break;
    }
});
}

function mapsBelow(dir) {
  let found = [];
  for (const name of fs.readdirSync(dir).sort()) {
    const p = path.join(dir, name);
    if (fs.statSync(p).isDirectory()) found = found.concat(mapsBelow(p));
    else if (name.endsWith('.map')) found.push(p);
  }
  return found;
}

const args = process.argv.slice(2);
if (args[0] === '--tree') {
  for (const mapPath of mapsBelow(args[1])) check(mapPath.slice(0, -4), mapPath, null);
} else {
  check(args[0], args[1], args.slice(2));
}
if (faults.length > 0) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log(`${maps} maps, ${mapped} segments hold`);
