// The web page's build steps that CMake has no command for, run by web/CMakeLists.txt:
//   node site.mjs page IN OUT      copies the page IN to OUT, each style sheet it links from its own folder
//                                  written into it, so that the first frame waits for no other file
//   node site.mjs compress FILE    writes FILE.br and FILE.gz beside FILE, for a server to send as they are
// Node's zlib has brotli, so that the build needs nothing that the page's tools do not already need.
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// Written beside and then renamed, so that a failed step never leaves half a file for the next build to keep.
function Write(File, Bytes) {
  writeFileSync(`${File}.part`, Bytes);
  renameSync(`${File}.part`, File);
}

// Only a link of exactly this form is written in: one with a media query or another attribute stays a link.
const SheetLink = /<link rel="stylesheet" href="([\w.-]+\.css)">/g;

function Page(In, Out) {
  const Text = readFileSync(In, 'utf8');
  const Inlined = Text.replace(SheetLink, (Link, Name) => {
    const Sheet = readFileSync(join(dirname(In), Name), 'utf8');
    if (/<\/style/i.test(Sheet))
      throw new Error(`${Name} cannot be written into ${In}: it holds a closing style tag`);
    return `<style>\n${Sheet.trimEnd()}\n</style>`;
  });
  Write(Out, Inlined);
}

const TextTypes = new Set(['.html', '.js', '.mjs', '.css', '.svg', '.webmanifest', '.json', '.cursor']);

function Compress(File) {
  const Bytes = readFileSync(File);
  const Mode = TextTypes.has(extname(File)) ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC;
  Write(`${File}.br`, brotliCompressSync(Bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_MODE]: Mode,
      [constants.BROTLI_PARAM_SIZE_HINT]: Bytes.length,
    },
  }));
  // zlib writes no time and no name into the gzip header, so that the same file always gives the same bytes.
  Write(`${File}.gz`, gzipSync(Bytes, { level: constants.Z_BEST_COMPRESSION, memLevel: 9 }));
}

const [Step, ...Names] = process.argv.slice(2);
if (Step === 'page' && Names.length === 2)
  Page(Names[0], Names[1]);
else if (Step === 'compress' && Names.length >= 1)
  Names.forEach(Compress);
else {
  console.error('usage: node site.mjs page IN OUT | node site.mjs compress FILE...');
  process.exit(2);
}
