// The page's static server (scripts/webserve.mjs) against clients that misbehave: a connection that
// pipelines and never reads, links and dot files, other methods, its headers, precompressed copies, and
// ports it cannot use. Runs the server as a child on a site folder of its own: node --test server_test.mjs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';

const ServerScript = process.env.QIM_WEBSERVE || new URL('../../scripts/webserve.mjs', import.meta.url).pathname;
const Scratch = mkdtempSync(join(tmpdir(), 'qim-serve-'));
const Site = join(Scratch, 'site');
const Outside = join(Scratch, 'outside');

const Script = 'self.QimCore = WebAssembly.compileStreaming(fetch("qim.wasm"));';
const Page = `<!DOCTYPE html>\n<html><head><script>${Script}</script></head><body><p>page</p></body></html>\n`;
const AppText = `// the app\n${'export const Words = ["take back", "redo", "hint"];\n'.repeat(200)}`;
const Big = Buffer.alloc(64 * 1024, 'b');
const Small = Buffer.alloc(1024, 's');

function MakeSite() {
  mkdirSync(join(Site, 'sub'), { recursive: true });
  mkdirSync(join(Site, '.git'));
  mkdirSync(Outside);
  writeFileSync(join(Site, 'index.html'), Page);
  writeFileSync(join(Site, 'app.js'), AppText);
  writeFileSync(join(Site, 'app.js.br'), brotliCompressSync(AppText));
  writeFileSync(join(Site, 'app.js.gz'), gzipSync(AppText));
  // Only a gzip copy, and one older than its file (a build that changed the file but not the copy).
  writeFileSync(join(Site, 'style.css'), 'body { margin: 0 }\n');
  writeFileSync(join(Site, 'style.css.gz'), gzipSync('body { margin: 0 }\n'));
  writeFileSync(join(Site, 'old.js'), 'new text\n');
  writeFileSync(join(Site, 'old.js.gz'), gzipSync('old text\n'));
  utimesSync(join(Site, 'old.js.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
  // A file that is itself compressed, with no original beside it.
  writeFileSync(join(Site, 'puzzles.gz'), gzipSync('puzzles\n'));
  writeFileSync(join(Site, 'big.bin'), Big);
  writeFileSync(join(Site, 'small.txt'), Small);
  writeFileSync(join(Site, 'sub', 'index.html'), '<p>sub</p>\n');
  writeFileSync(join(Site, '.env'), 'secret\n');
  writeFileSync(join(Site, 'sub', '.hidden'), 'secret\n');
  writeFileSync(join(Site, '.git', 'config'), 'secret\n');
  writeFileSync(join(Outside, 'shadow'), 'secret\n');
  // Links: out of the site to a file and to a folder, onto a dot file inside it, and one wholly inside.
  symlinkSync(join(Outside, 'shadow'), join(Site, 'shadow'));
  symlinkSync(Outside, join(Site, 'out'));
  symlinkSync('.env', join(Site, 'env'));
  symlinkSync('small.txt', join(Site, 'alias.txt'));
  // A stored copy that is a link out of the site is no copy.
  writeFileSync(join(Site, 'plain.js'), 'plain\n');
  writeFileSync(join(Outside, 'plain.js.br'), 'secret\n');
  symlinkSync(join(Outside, 'plain.js.br'), join(Site, 'plain.js.br'));
}

// The server as a child: resolves with the child and its address once it prints the address.
function StartServer(...Arguments) {
  const Child = spawn(process.execPath, [ServerScript, ...Arguments], { stdio: ['ignore', 'pipe', 'pipe'] });
  let Err = '';
  Child.stderr.on('data', Chunk => { Err += Chunk; });
  return new Promise((Resolve, Reject) => {
    let Out = '';
    Child.stdout.on('data', Chunk => {
      Out += Chunk;
      const Line = /^http:\/\/127\.0\.0\.1:(\d+)\/$/m.exec(Out);
      if (Line)
        Resolve({ Child, Port: Number(Line[1]) });
    });
    Child.on('exit', Code => Reject(new Error(`server ended with ${Code}: ${Err}`)));
  });
}

// The server run to its end: its exit code and what it wrote.
function RunServer(...Arguments) {
  const Child = spawn(process.execPath, [ServerScript, ...Arguments], { stdio: ['ignore', 'pipe', 'pipe'] });
  let Out = '';
  let Err = '';
  Child.stdout.on('data', Chunk => { Out += Chunk; });
  Child.stderr.on('data', Chunk => { Err += Chunk; });
  return new Promise(Resolve => Child.on('close', Code => Resolve({ Code, Out, Err })));
}

let Server;

// One request on a connection of its own: status, headers and the body as sent (never decoded).
function Get(Path, { Method = 'GET', Headers = {}, Body } = {}) {
  return new Promise((Resolve, Reject) => {
    const Asked = request({ host: '127.0.0.1', port: Server.Port, path: Path, method: Method, headers: Headers, agent: false }, Answer => {
      const Chunks = [];
      Answer.on('data', Chunk => Chunks.push(Chunk));
      Answer.on('end', () => Resolve({ Status: Answer.statusCode, Headers: Answer.headers, Body: Buffer.concat(Chunks) }));
    });
    Asked.on('error', Reject);
    Asked.end(Body);
  });
}

// Bytes written as they are, for what node's own client will not send; resolves with all the server sent
// until it closed.
function Raw(Bytes) {
  return new Promise((Resolve, Reject) => {
    const Socket = connect(Server.Port, '127.0.0.1', () => Socket.end(Bytes));
    const Chunks = [];
    Socket.on('data', Chunk => Chunks.push(Chunk));
    Socket.on('error', Reject);
    Socket.on('close', () => Resolve(Buffer.concat(Chunks).toString('latin1')));
  });
}

// The server child's resident memory, now and at its peak, in MiB.
function Memory(Pid) {
  const Status = readFileSync(`/proc/${Pid}/status`, 'utf8');
  const Field = Name => Number(new RegExp(`^${Name}:\\s+(\\d+) kB`, 'm').exec(Status)[1]) / 1024;
  return { Now: Field('VmRSS'), Peak: Field('VmHWM') };
}

// The first whole answer in Bytes, framed by its Content-Length or its chunks: its status, its body's
// length and the bytes it took; null while it is not all there.
function FirstAnswer(Bytes) {
  const End = Bytes.indexOf('\r\n\r\n');
  if (End < 0)
    return null;
  const Head = Bytes.toString('latin1', 0, End);
  const Status = Number(Head.split(' ')[1]);
  if (!/\r\ntransfer-encoding: *chunked/i.test(Head)) {
    const Length = Number(/\r\ncontent-length: *(\d+)/i.exec(Head)?.[1] ?? 0);
    return Bytes.length < End + 4 + Length ? null : { Status, Length, Used: End + 4 + Length };
  }
  let At = End + 4;
  let Length = 0;
  for (;;) {
    const Line = Bytes.indexOf('\r\n', At);
    if (Line < 0)
      return null;
    const Size = parseInt(Bytes.toString('latin1', At, Line), 16);
    At = Line + 2 + Size + 2;
    if (Bytes.length < At)
      return null;
    Length += Size;
    if (Size === 0)
      return { Status, Length, Used: At };
  }
}

// Reads answers off a socket one by one; calls Each with every answer's status and length, and resolves
// once Count answers have come.
function ReadAnswers(Socket, Count, Each) {
  return new Promise((Resolve, Reject) => {
    let Held = Buffer.alloc(0);
    let Seen = 0;
    Socket.on('data', Chunk => {
      Held = Held.length ? Buffer.concat([Held, Chunk]) : Chunk;
      for (let Answer; Seen < Count && (Answer = FirstAnswer(Held)) !== null; ++Seen) {
        Each(Answer.Status, Answer.Length);
        Held = Held.subarray(Answer.Used);
      }
      if (Seen === Count)
        Resolve();
    });
    Socket.on('end', () => (Seen === Count ? Resolve() : Reject(new Error(`connection ended after ${Seen} of ${Count} answers`))));
    Socket.on('error', Reject);
  });
}

before(async () => {
  MakeSite();
  Server = await StartServer(Site, '0');
});

after(() => {
  Server?.Child.kill();
  rmSync(Scratch, { recursive: true, force: true });
});

describe('a connection that pipelines and does not read', () => {
  test('is answered in order, one at a time, while the server stays small and answers others', { timeout: 180000 }, async () => {
    const Count = 30000;
    const Paths = Array.from({ length: Count }, (_, I) => (I % 2 ? '/small.txt' : '/big.bin'));
    const Flood = connect(Server.Port, '127.0.0.1');
    await new Promise(Resolve => Flood.on('connect', Resolve));
    // Not reading: what the server sends fills the socket's buffers and stays there.
    Flood.pause();
    Flood.write(Paths.map(Path => `GET ${Path} HTTP/1.1\r\nHost: localhost\r\n\r\n`).join(''));

    // Others are answered meanwhile, in full.
    for (let I = 0; I < 20; ++I) {
      const Answer = await Get('/big.bin');
      assert.equal(Answer.Status, 200);
      assert.ok(Answer.Body.equals(Big));
    }
    const WhileStalled = Memory(Server.Child.pid);

    // Then it reads: every answer comes, in the order asked, each the file it asked for.
    let At = 0;
    const Wrong = [];
    const Done = ReadAnswers(Flood, Count, (Status, Length) => {
      const Expected = Paths[At++] === '/big.bin' ? Big.length : Small.length;
      if (Status !== 200 || Length !== Expected)
        Wrong.push({ At: At - 1, Status, Length });
    });
    Flood.resume();
    await Done;
    Flood.destroy();
    assert.deepEqual(Wrong.slice(0, 5), []);
    assert.equal(At, Count);

    // A server that took in every request before answering held every answer at once: 30,000 answers of
    // 32 KiB each on average.
    const End = Memory(Server.Child.pid);
    assert.ok(WhileStalled.Now < 200, `${WhileStalled.Now} MiB while the client did not read`);
    assert.ok(End.Peak < 200, `${End.Peak} MiB at the most`);
  });
});

describe('what is served', () => {
  test('only regular files whose real path lies in the site, and no dot files', async () => {
    const Cases = [
      ['/small.txt', 200], ['/alias.txt', 200], ['/sub/', 200], ['/', 200],
      ['/shadow', 404], ['/out/shadow', 404], ['/out/', 404],
      ['/.env', 404], ['/%2eenv', 404], ['/env', 404], ['/.git/config', 404], ['/sub/.hidden', 404],
      ['/sub/%2e%2e/%2e%2e/outside/shadow', 404], ['/..%2f..%2foutside%2fshadow', 404], ['/nothing', 404],
      ['/small.txt/', 404], ['/%c0%ae%c0%ae/outside/shadow', 400],
    ];
    for (const [Path, Status] of Cases) {
      const Answer = await Get(Path);
      assert.equal(Answer.Status, Status, Path);
      assert.ok(!Answer.Body.toString().includes('secret'), Path);
    }
    assert.ok((await Get('/alias.txt')).Body.equals(Small));
    // Paths that node's client would tidy up on the way, sent as they are.
    for (const Path of ['/../outside/shadow', '/sub/../../outside/shadow', '/./.env', '//.env', '/sub/./../.env'])
      assert.match(await Raw(`GET ${Path} HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n`), /^HTTP\/1\.1 404 /, Path);
  });

  test('a folder asked without its slash is sent to it', async () => {
    const Answer = await Get('/sub');
    assert.equal(Answer.Status, 301);
    assert.equal(Answer.Headers.location, '/sub/');
  });

  test('GET and HEAD only; every other method is refused with the ones allowed', async () => {
    for (const Method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
      const Answer = await Get('/small.txt', { Method, Body: 'replaced' });
      assert.equal(Answer.Status, 405, Method);
      assert.equal(Answer.Headers.allow, 'GET, HEAD', Method);
      assert.ok(!Answer.Body.equals(Small), Method);
    }
    const Head = await Get('/small.txt', { Method: 'HEAD' });
    assert.equal(Head.Status, 200);
    assert.equal(Head.Headers['content-length'], String(Small.length));
    assert.equal(Head.Body.length, 0);
    assert.equal(readFileSync(join(Site, 'small.txt')).length, Small.length);
  });

  test('heads that cannot be read are refused and the connection closed', async () => {
    const Cases = [
      ['GET /small.txt HTTP/1.1\r\n\r\n', 400], // no Host
      ['GET /small.txt HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n', 400],
      ['GET /small.txt HTTP/1.1\r\nHost: a\r\n folded: value\r\n\r\n', 400],
      ['GET /small.txt HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n', 400],
      ['GET /small.txt HTTP/2.0\r\nHost: a\r\n\r\n', 505],
      ['GET small.txt HTTP/1.1\r\nHost: a\r\n\r\n', 400],
      ['GET /%zz HTTP/1.1\r\nHost: a\r\n\r\n', 400],
      [`GET /small.txt HTTP/1.1\r\nHost: a\r\nX: ${'x'.repeat(20000)}\r\n\r\n`, 431],
    ];
    for (const [Bytes, Status] of Cases) {
      const Text = await Raw(Bytes);
      assert.match(Text, new RegExp(`^HTTP/1\\.1 ${Status} `), JSON.stringify(Bytes.slice(0, 60)));
      assert.match(Text, /\r\nConnection: close\r\n/);
    }
  });

  test('heads that are unusual but valid are answered', async () => {
    const Cases = [
      'GET /small.txt HTTP/1.0\r\n\r\n',
      '\r\nGET /small.txt HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n',
      'GET http://localhost/small.txt HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n',
      'GET /small.txt?v=2 HTTP/1.1\r\nhOsT: a\r\n__proto__: x\r\nconstructor: y\r\nConnection: close\r\n\r\n',
    ];
    for (const Bytes of Cases) {
      const Text = await Raw(Bytes);
      assert.match(Text, /^HTTP\/1\.1 200 /, JSON.stringify(Bytes));
      assert.ok(Text.endsWith(Small.toString('latin1')), JSON.stringify(Bytes));
    }
  });

  test('every answer says not to sniff, and carries a policy the page passes', async () => {
    const Digest = `'sha256-${createHash('sha256').update(Script).digest('base64')}'`;
    for (const Path of ['/', '/app.js', '/nothing', '/.env']) {
      const Answer = await Get(Path);
      assert.equal(Answer.Headers['x-content-type-options'], 'nosniff', Path);
      const Policy = Object.fromEntries(Answer.Headers['content-security-policy'].split(';')
        .map(Item => Item.trim().split(/\s+/)).map(([Name, ...Sources]) => [Name, Sources]));
      assert.ok(Policy['script-src'].includes("'self'") && Policy['script-src'].includes("'wasm-unsafe-eval'"), Path);
      assert.ok(!Policy['script-src'].includes("'unsafe-inline'") && !Policy['script-src'].includes("'unsafe-eval'"), Path);
      assert.deepEqual(Policy['worker-src'], ["'self'"], Path);
      assert.deepEqual(Policy['object-src'], ["'none'"], Path);
      // The page's own inline script is allowed by its digest, and only on the page.
      assert.equal(Policy['script-src'].includes(Digest), Path === '/', Path);
    }
  });
});

describe('precompressed copies', () => {
  test('are sent when the browser takes them, typed as the file, and say what they vary with', async () => {
    const Cases = [
      // path, Accept-Encoding, the coding sent
      ['/app.js', 'gzip, deflate, br', 'br'],
      ['/app.js', 'br', 'br'],
      ['/app.js', 'gzip', 'gzip'],
      ['/app.js', 'br;q=0, gzip', 'gzip'],
      ['/app.js', 'gzip;q=1, br;q=0.5', 'gzip'],
      ['/app.js', '*', 'br'],
      ['/app.js', 'identity', undefined],
      ['/app.js', undefined, undefined],
      ['/style.css', 'br, gzip', 'gzip'],
      ['/style.css', 'br', undefined],
      ['/old.js', 'gzip', undefined],
      ['/plain.js', 'br', undefined],
    ];
    const Decode = { br: 'brotliDecompressSync', gzip: 'gunzipSync' };
    const Zlib = await import('node:zlib');
    for (const [Path, Accept, Coding] of Cases) {
      const Answer = await Get(Path, { Headers: Accept === undefined ? {} : { 'Accept-Encoding': Accept } });
      const Name = `${Path} ${Accept}`;
      assert.equal(Answer.Status, 200, Name);
      assert.equal(Answer.Headers['content-encoding'], Coding, Name);
      assert.equal(Answer.Headers['content-type'], Path.endsWith('.css') ? 'text/css; charset=utf-8' : 'text/javascript; charset=utf-8', Name);
      assert.equal(Answer.Headers.vary, Path === '/plain.js' ? undefined : 'Accept-Encoding', Name);
      const Body = Coding ? Zlib[Decode[Coding]](Answer.Body) : Answer.Body;
      assert.equal(Body.toString(), readFileSync(join(Site, Path.slice(1)), 'utf8'), Name);
    }
  });

  test('a copy has a tag of its own, and "not modified" holds for the copy asked', async () => {
    const Br = await Get('/app.js', { Headers: { 'Accept-Encoding': 'br' } });
    const Plain = await Get('/app.js');
    assert.notEqual(Br.Headers.etag, Plain.Headers.etag);
    assert.equal((await Get('/app.js', { Headers: { 'Accept-Encoding': 'br', 'If-None-Match': Br.Headers.etag } })).Status, 304);
    assert.equal((await Get('/app.js', { Headers: { 'If-None-Match': Br.Headers.etag } })).Status, 200);
  });

  test('a compressed file asked for itself is a plain file', async () => {
    const Answer = await Get('/puzzles.gz', { Headers: { 'Accept-Encoding': 'gzip, br' } });
    assert.equal(Answer.Status, 200);
    assert.equal(Answer.Headers['content-encoding'], undefined);
    assert.equal(Answer.Headers['content-type'], 'application/gzip');
    assert.ok(Answer.Body.equals(readFileSync(join(Site, 'puzzles.gz'))));
  });
});

describe('ports it cannot use', () => {
  test('a port that is not a number from 1 to 65535, or is taken, is one line and exit code 2', async () => {
    const Taken = createServer();
    await new Promise(Resolve => Taken.listen(0, '127.0.0.1', Resolve));
    const Cases = [['abc', /port/], ['70000', /port/], ['-1', /port/], ['8080x', /port/], ['', /port/], ['1.5', /port/],
      [String(Taken.address().port), /taken/]];
    try {
      for (const [Port, Says] of Cases) {
        const Run = await RunServer(Site, Port);
        assert.equal(Run.Code, 2, Port);
        assert.equal(Run.Out, '', Port);
        assert.match(Run.Err, /^webserve: [^\n]+\n$/, Port);
        assert.match(Run.Err, Says, Port);
      }
    } finally {
      Taken.close();
    }
    const Missing = await RunServer(join(Scratch, 'none'), '0');
    assert.equal(Missing.Code, 2);
    assert.match(Missing.Err, /^webserve: [^\n]+\n$/);
  });
});
