// Checks the built site's files as a server and the service worker take them: every text file and the
// WebAssembly with brotli and gzip copies of its very bytes, the page with no style sheet to wait for, and
// the service worker keeping every file the page loads. Run by run.sh beside page_test.mjs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

const Site = process.env.QIM_SITE;
const Names = readdirSync(Site);
const Read = Name => readFileSync(join(Site, Name));
const Served = Names.filter(Name => !/\.(br|gz)$/.test(Name));

test('every text file and the WebAssembly has a brotli and a gzip copy of its own bytes beside it', () => {
  const Compressible = Served.filter(Name => !Name.endsWith('.png'));
  for (const Needed of ['index.html', 'app.js', 'qim.js', 'qim.wasm', 'sw.js', 'style.css', 'help.html'])
    assert.ok(Compressible.includes(Needed), `${Needed} is in the site`);
  for (const Name of Compressible) {
    const Bytes = Read(Name);
    for (const [Suffix, Decode] of [['.br', brotliDecompressSync], ['.gz', gunzipSync]]) {
      assert.ok(Names.includes(Name + Suffix), `${Name}${Suffix} lies beside ${Name}`);
      assert.ok(Decode(Read(Name + Suffix)).equals(Bytes), `${Name}${Suffix} holds the bytes of ${Name}`);
    }
  }
  for (const Name of Names.filter(Name => /\.(br|gz)$/.test(Name)))
    assert.ok(Served.includes(Name.slice(0, -3)), `${Name} is the copy of a file of the site`);
});

test('the page holds its style and links no style sheet that would hold its first frame back', () => {
  const Page = Read('index.html').toString();
  assert.doesNotMatch(Page, /<link[^>]*rel="?stylesheet/i);
  assert.match(Page, /<style>[^]*#menubar[^]*<\/style>/);
});

test('the service worker keeps every file the page and its modules load, and only files of the site', () => {
  const Worker = Read('sw.js').toString();
  assert.doesNotMatch(Worker, /@SITE_[A-Z]+@/);
  const Listed = Worker.match(/const Files = \[([^\]]*)\]/);
  assert.ok(Listed, 'sw.js lists its files');
  const Files = [...Listed[1].matchAll(/'([^']*)'/g)].map(Match => Match[1]);
  assert.ok(Files.includes('./'));
  for (const Name of Files.filter(Name => Name !== './'))
    assert.ok(Served.includes(Name), `${Name}, which the service worker keeps, is in the site`);
  // Every file name that the page or a module gives in quotes, as an address or an import, but the service
  // worker's own, which the browser keeps apart.
  for (const Name of Served.filter(Name => /\.(html|m?js)$/.test(Name) && Name !== 'sw.js')) {
    const Text = Read(Name).toString();
    for (const [, Mentioned] of Text.matchAll(/["'](?:\.\/)?([\w-]+\.(?:m?js|wasm|webmanifest|html|css|png|svg|cursor))["']/g))
      if (Mentioned !== 'sw.js')
        assert.ok(Files.includes(Mentioned), `${Mentioned}, which ${Name} loads, is in the site and kept for offline play`);
  }
});
