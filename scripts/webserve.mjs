// Serves a folder of static files on 127.0.0.1, for the web page: node webserve.mjs FOLDER PORT.
// Prints the page's address on a line of its own once it listens; runs until stopped. PORT 0 takes any
// free port.
//
// HTTP/1.1 is spoken here directly on the socket rather than through node:http, whose parser reads every
// request a client has sent before the first is answered: one connection pipelining thousands of requests
// and never reading the answers made it hold thousands of answers at once. Here a connection's next
// request is read only once the previous answer has left for the socket, so what one client costs is one
// request's bytes, one chunk of a file and the socket's own buffer, however much it sends.
import { createServer } from 'node:net';
import { closeSync, constants as FsFlags, fstatSync, openSync, read, readSync, realpathSync, statSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { extname, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.cursor': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8', '.gz': 'application/gzip', '.br': 'application/octet-stream',
};

// The most a request's line and headers may take; what a file is read and sent in; the largest page whose
// inline scripts are allowed by digest.
const MaxHead = 16 * 1024;
const ChunkBytes = 64 * 1024;
const MaxPage = 1024 * 1024;
// A keep-alive connection may idle this long between requests; a request's head must be complete this
// long after its first byte; and an answer that the client stops taking is given up after this long.
const IdleMs = 5000;
const HeadMs = 20000;
const StallMs = 30000;

// What the page may load: its own files, its own workers and frames (the help opens in one), the core's
// WebAssembly compiled from them, and the pictures the page draws itself (the pointers are data: URLs).
// A page's inline scripts and styles are allowed by their digests, taken from the file as it is served.
const BasePolicy = {
  'default-src': ["'self'"],
  'script-src': ["'self'", "'wasm-unsafe-eval'"],
  'style-src': ["'self'"],
  'img-src': ["'self'", 'data:'],
  'connect-src': ["'self'"],
  'worker-src': ["'self'"],
  'frame-src': ["'self'"],
  'manifest-src': ["'self'"],
  'frame-ancestors': ["'self'"],
  'object-src': ["'none'"],
  'base-uri': ["'none'"],
  'form-action': ["'none'"],
};
const PolicyText = Policy => Object.entries(Policy).map(([Name, Sources]) => [Name, ...Sources].join(' ')).join('; ');
const PlainPolicy = PolicyText(BasePolicy);

function Fail(Line) {
  process.stderr.write(`webserve: ${Line}\n`);
  process.exit(2);
}

const PortText = process.argv[3] ?? '8080';
if (!/^\d{1,5}$/.test(PortText) || Number(PortText) > 65535)
  Fail(`the port must be a number from 1 to 65535 (or 0 for any free port), not ${JSON.stringify(PortText)}`);
const Port = Number(PortText);
const Folder = process.argv[2] || '.';
let Root;
try {
  Root = realpathSync.native(Folder);
  if (!statSync(Root).isDirectory())
    throw new Error();
} catch {
  Fail(`${JSON.stringify(Folder)} is not a folder`);
}
const Inside = Root.endsWith(sep) ? Root : Root + sep;

// ---- Files ----

const Digest = Text => `'sha256-${createHash('sha256').update(Text, 'utf8').digest('base64')}'`;
const Entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };
const Unescape = Text => Text.replace(/&(#x[0-9a-f]{1,6}|#\d{1,7}|[a-z]{2,6});/gi, (Whole, Name) => {
  if (Name[0] !== '#')
    return Entities[Name.toLowerCase()] ?? Whole;
  const Code = Number(/x/i.test(Name[1]) ? `0x${Name.slice(2)}` : Name.slice(1));
  return Code <= 0x10ffff ? String.fromCodePoint(Code) : Whole;
});

// The texts of a page's inline scripts (those without src) and style elements, and the page with them
// cut out. Scanned forwards once with no backtracking, so that no page can hold the server up.
function InlineBlocks(Html) {
  const Found = { script: [], style: [] };
  let Rest = '';
  let At = 0;
  const Open = /<(script|style)(?=[\s>/])/gi;
  for (let Match; (Match = Open.exec(Html)) !== null;) {
    const Name = Match[1].toLowerCase();
    const Body = Html.indexOf('>', Open.lastIndex) + 1;
    const Close = new RegExp(`</${Name}`, 'gi');
    Close.lastIndex = Body;
    const End = Body > 0 ? Close.exec(Html) : null;
    if (!End)
      break;
    if (Name === 'style' || !/\ssrc\s*=/i.test(Html.slice(Open.lastIndex, Body)))
      Found[Name].push(Html.slice(Body, End.index));
    Rest += Html.slice(At, Body);
    At = End.index;
    Open.lastIndex = End.index;
  }
  return { ...Found, Rest: Rest + Html.slice(At) };
}

// The policy of an HTML page: its inline scripts and style elements by digest, and its event handler and
// style attributes by digest too ('unsafe-hashes' is what lets a digest cover an attribute).
function PagePolicy(Html) {
  const Policy = { ...BasePolicy, 'script-src': [...BasePolicy['script-src']], 'style-src': [...BasePolicy['style-src']] };
  const Add = (Name, Text) => {
    if (!Policy[Name].includes(Digest(Text)))
      Policy[Name].push(Digest(Text));
  };
  const Blocks = InlineBlocks(Html);
  Blocks.script.forEach(Text => Add('script-src', Text));
  Blocks.style.forEach(Text => Add('style-src', Text));
  const Attributes = new Set();
  const Attribute = /\s(on[a-z]+|style)\s*=\s*(?:"([^"]{0,8192})"|'([^']{0,8192})'|([^\s"'=<>`]{1,8192}))/gi;
  for (const [, Name, Double, Single, Bare] of Blocks.Rest.matchAll(Attribute)) {
    const Where = Name.toLowerCase() === 'style' ? 'style-src' : 'script-src';
    Add(Where, Unescape(Double ?? Single ?? Bare));
    Attributes.add(Where);
  }
  for (const Where of Attributes)
    Policy[Where].splice(1, 0, "'unsafe-hashes'");
  return PolicyText(Policy);
}

// Pages' policies by file and version, so that a page is read for its digests once per change.
const Policies = new Map();

function PolicyOf(Found) {
  const { Info } = Found;
  const Key = `${Info.dev}-${Info.ino}-${Info.size}-${Info.mtimeMs}`;
  const Known = Policies.get(Found.Real);
  if (Known?.Key === Key)
    return Known.Policy;
  // A page too large to be one of ours, or one that cannot be read, gets the plain policy.
  if (Info.size > MaxPage)
    return PlainPolicy;
  let Policy;
  try {
    const Bytes = Buffer.alloc(Info.size);
    const Read = readSync(Found.Fd, Bytes, 0, Bytes.length, 0);
    Policy = PagePolicy(Bytes.toString('utf8', 0, Read));
  } catch {
    return PlainPolicy;
  }
  if (Policies.size > 256)
    Policies.clear();
  Policies.set(Found.Real, { Key, Policy });
  return Policy;
}

// The file a path names, or null: the real path (every link followed) must lie inside the site and hold
// no part that starts with a dot, and it must be a regular file, opened (never through a link) and checked
// as it is opened, so that what is read is what was checked. A folder is { Folder }.
// The look-ups are synchronous: a file's name and inode are in the kernel's cache, and a trip through
// node's thread pool for each took several times as long as the look-up itself.
function Find(Parts) {
  let Real;
  try {
    Real = realpathSync.native(Inside + Parts.join(sep));
  } catch {
    return null;
  }
  if (Real !== Root && !Real.startsWith(Inside))
    return null;
  if (Real.slice(Inside.length).split(sep).some(Part => Part.startsWith('.')))
    return null;
  let Fd = null;
  try {
    Fd = openSync(Real, FsFlags.O_RDONLY | FsFlags.O_NOFOLLOW | FsFlags.O_NONBLOCK);
    const Info = fstatSync(Fd);
    if (Info.isFile())
      return { Real, Fd, Info };
    closeSync(Fd);
    return Info.isDirectory() ? { Real, Folder: true } : null;
  } catch {
    if (Fd !== null)
      closeSync(Fd);
    return null;
  }
}

const Drop = Entry => {
  if (Entry?.Fd !== undefined)
    closeSync(Entry.Fd);
};

// The codings the request accepts, best first (br before gzip at the same weight), of the two a file may
// be stored in beside itself.
function Codings(Header) {
  const Weight = Object.create(null);
  for (const Item of (Header || '').split(',')) {
    const [Name, ...Parameters] = Item.trim().toLowerCase().split(';').map(Text => Text.trim());
    if (!Name)
      continue;
    const Q = Parameters.find(Text => /^q\s*=/.test(Text));
    Weight[Name === 'x-gzip' ? 'gzip' : Name] = Q ? Number(Q.replace(/^q\s*=\s*/, '')) || 0 : 1;
  }
  const Of = Name => Weight[Name] ?? Weight['*'] ?? 0;
  return ['br', 'gzip'].filter(Name => Of(Name) > 0).sort((A, B) => Of(B) - Of(A));
}

// ---- The protocol ----

const Reasons = {
  200: 'OK', 301: 'Moved Permanently', 304: 'Not Modified', 400: 'Bad Request', 404: 'Not Found',
  405: 'Method Not Allowed', 431: 'Request Header Fields Too Large',
  500: 'Internal Server Error', 505: 'HTTP Version Not Supported',
};
const Token = /^[!#$%&'*+.^_`|~0-9A-Za-z-]+$/;

// One request's head parsed, or { Status } for a head that cannot be answered as asked.
function ParseHead(Text) {
  const Lines = Text.split('\r\n');
  const Start = /^([^ ]+) ([\x21-\x7e]+) HTTP\/(\d)\.(\d)$/.exec(Lines[0]);
  if (!Start || !Token.test(Start[1]))
    return { Status: 400 };
  const [, Method, Target, Major, Minor] = Start;
  if (Major !== '1')
    return { Status: 505 };
  const Headers = Object.create(null);
  for (const Line of Lines.slice(1)) {
    const Colon = Line.indexOf(':');
    const Name = Line.slice(0, Colon).toLowerCase();
    const Value = Line.slice(Colon + 1).replace(/^[ \t]+|[ \t]+$/g, '');
    // No folded lines, no stray CR or LF, no control characters: each of these is read differently by
    // different parsers.
    if (Colon <= 0 || !Token.test(Name) || /[\x00-\x08\x0a-\x1f\x7f]/.test(Value))
      return { Status: 400 };
    if (Name in Headers) {
      if (Name === 'host' || Name === 'content-length')
        return { Status: 400 };
      Headers[Name] += Name === 'cookie' ? `; ${Value}` : `, ${Value}`;
    } else {
      Headers[Name] = Value;
    }
  }
  const OneOne = Minor !== '0';
  if (OneOne && !('host' in Headers))
    return { Status: 400 };
  if ('content-length' in Headers && !/^\d+$/.test(Headers['content-length']))
    return { Status: 400 };
  const Options = (Headers.connection || '').toLowerCase().split(',').map(Text => Text.trim());
  return {
    Method, Target, Headers,
    KeepAlive: OneOne ? !Options.includes('close') : Options.includes('keep-alive'),
    // A body is never read: the connection closes after its answer, so that no body is taken for a request.
    Body: 'transfer-encoding' in Headers || Number(Headers['content-length'] || 0) > 0,
  };
}

function Head(Status, Fields) {
  const Lines = [`HTTP/1.1 ${Status} ${Reasons[Status]}`, `Date: ${new Date().toUTCString()}`];
  for (const [Name, Value] of Object.entries(Fields))
    if (Value !== undefined)
      Lines.push(`${Name}: ${Value}`);
  return Buffer.from(`${Lines.join('\r\n')}\r\n\r\n`, 'latin1');
}

const Always = { 'X-Content-Type-Options': 'nosniff', 'Cross-Origin-Opener-Policy': 'same-origin', 'Referrer-Policy': 'no-referrer' };

// The answer to one request: { Status, Fields, Body (a Buffer), File ({ Fd, Info }) }.
function Answer(Request) {
  const Plain = (Status, Text, More = {}) => ({
    Status, Fields: { ...More, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Security-Policy': PlainPolicy },
    Body: Buffer.from(`${Text}\n`),
  });
  if (Request.Method !== 'GET' && Request.Method !== 'HEAD')
    return Plain(405, 'Only GET and HEAD are answered.', { Allow: 'GET, HEAD' });
  let Path = Request.Target;
  const Absolute = /^https?:\/\/[^/?#]*/i.exec(Path);
  if (Absolute)
    Path = Path.slice(Absolute[0].length) || '/';
  if (!Path.startsWith('/'))
    return Plain(400, 'Bad request.');
  Path = Path.replace(/[?#].*$/s, '');
  let Parts;
  try {
    Parts = decodeURIComponent(Path).split('/').filter(Part => Part !== '');
  } catch {
    return Plain(400, 'Bad request.');
  }
  const NotFound = () => Plain(404, 'Not found.');
  if (Parts.some(Part => Part.startsWith('.') || Part.includes('\0')))
    return NotFound();
  const Look = Names => ['', '.br', '.gz'].map(Extension => Find([...Names.slice(0, -1), `${Names.at(-1) ?? ''}${Extension}`]));
  let [Found, ...Copies] = Look(Parts);
  const IsFolder = Found?.Folder;
  if (IsFolder) {
    Copies.forEach(Drop);
    if (!Path.endsWith('/'))
      return Plain(301, 'Moved.', { Location: `/${Parts.map(encodeURIComponent).join('/')}/` });
    Parts = [...Parts, 'index.html'];
    [Found, ...Copies] = Look(Parts);
  }
  const [Br, Gzip] = Copies.map(Copy => (Copy?.Fd !== undefined ? Copy : undefined));
  const Stored = { br: Br, gzip: Gzip };
  // A file is no folder: "app.js/" names nothing.
  if (Found?.Fd === undefined || (Path.endsWith('/') && !IsFolder)) {
    [Found, ...Copies].forEach(Drop);
    return NotFound();
  }

  // A stored copy in a coding the browser takes, beside the file and no older than it, is sent in its place,
  // typed as the file.
  const Type = Types[extname(Parts.at(-1))] || 'application/octet-stream';
  const Fields = {
    'Content-Type': Type,
    'Cache-Control': 'no-cache',
    'Content-Security-Policy': Type.startsWith('text/html') ? PolicyOf(Found) : PlainPolicy,
  };
  if (Stored.br || Stored.gzip)
    Fields.Vary = 'Accept-Encoding';
  const Coding = Codings(Request.Headers['accept-encoding'])
    .find(Name => Stored[Name] && Stored[Name].Info.mtimeMs >= Found.Info.mtimeMs);
  const Sent = Coding ? Stored[Coding] : Found;
  if (Coding)
    Fields['Content-Encoding'] = Coding;
  [Found, ...Copies].filter(Entry => Entry !== Sent).forEach(Drop);

  // As any static server: the browser asks again each time and gets "not modified" for a file it holds,
  // so that it keeps its compiled copies of the scripts and the WebAssembly.
  const Tag = `"${Sent.Info.size.toString(16)}-${Math.floor(Sent.Info.mtimeMs).toString(16)}${Coding ? `-${Coding}` : ''}"`;
  Fields.ETag = Tag;
  const Asked = Request.Headers['if-none-match'];
  if (Asked !== undefined && (Asked.trim() === '*' || Asked.split(',').some(Item => Item.trim().replace(/^W\//, '') === Tag))) {
    Drop(Sent);
    return { Status: 304, Fields };
  }
  return { Status: 200, Fields, File: Sent };
}

// ---- Connections ----

class TConnection {
  constructor(Socket) {
    this.Socket = Socket;
    this.Input = Buffer.alloc(0);
    this.Wake = null;
    this.Timer = null;
    this.Closing = false;
    Socket.setNoDelay(true);
    Socket.setTimeout(StallMs, () => Socket.destroy());
    Socket.on('error', () => {});
    const Wake = () => {
      const Waiting = this.Wake;
      this.Wake = null;
      Waiting?.();
    };
    this.OnReadable = Wake;
    Socket.on('readable', Wake);
    Socket.on('end', Wake);
    Socket.on('close', Wake);
    Socket.on('drain', Wake);
    this.Run().catch(() => Socket.destroy());
  }

  Gone() {
    return this.Socket.destroyed || !this.Socket.writable;
  }

  Wait() {
    return new Promise(Resolve => {
      this.Wake = Resolve;
    });
  }

  // A connection idle between requests, or slow to send a request's head, is ended; not while its last
  // answer is still leaving, which the socket's own timeout watches.
  Deadline(Ms) {
    clearTimeout(this.Timer);
    this.Timer = Ms ? setTimeout(() => {
      if (this.Socket.writableLength > 0)
        this.Deadline(Ms);
      else
        this.Close();
    }, Ms) : null;
  }

  // The next request's head, as text; null once the client is gone; { Status } when it cannot be read.
  // Reads only as much as that needs: the socket's own buffer stops the reading from the network when
  // it is full, and TCP then holds the client back.
  async NextHead() {
    this.Deadline(this.Input.length ? HeadMs : IdleMs);
    let Started = this.Input.length > 0;
    for (;;) {
      if (this.Closing)
        return null;
      // Blank lines before a request are allowed.
      let Skip = 0;
      while (Skip + 1 < this.Input.length && this.Input[Skip] === 13 && this.Input[Skip + 1] === 10)
        Skip += 2;
      if (Skip)
        this.Input = this.Input.subarray(Skip);
      const End = this.Input.indexOf('\r\n\r\n', 0, 'latin1');
      if (End >= 0 && End + 4 <= MaxHead) {
        const Text = this.Input.toString('latin1', 0, End);
        this.Input = this.Input.subarray(End + 4);
        this.Deadline(0);
        return Text;
      }
      if (End >= 0 || this.Input.length >= MaxHead)
        return { Status: 431 };
      if (this.Socket.destroyed || this.Socket.readableEnded)
        return this.Input.length ? { Status: 400 } : null;
      const Chunk = this.Socket.read();
      if (Chunk === null) {
        await this.Wait();
        continue;
      }
      this.Input = this.Input.length ? Buffer.concat([this.Input, Chunk]) : Chunk;
      if (!Started && this.Input.length) {
        Started = true;
        this.Deadline(HeadMs);
      }
    }
  }

  // Writes, and waits while the socket holds more than its buffer's worth for the client.
  async Write(Bytes) {
    if (this.Gone())
      return false;
    if (!this.Socket.write(Bytes))
      while (this.Socket.writableNeedDrain && !this.Gone())
        await this.Wait();
    return !this.Gone();
  }

  async Send(Request, Reply, KeepAlive) {
    const Fields = { ...Reply.Fields, ...Always };
    const Length = Reply.File ? Reply.File.Info.size : Reply.Body?.length ?? 0;
    if (Reply.Status !== 304)
      Fields['Content-Length'] = Length;
    Fields.Connection = KeepAlive ? 'keep-alive' : 'close';
    const Bare = Request?.Method === 'HEAD' || Reply.Status === 304;
    if (!Reply.File) {
      await this.Write(Bare ? Head(Reply.Status, Fields) : Buffer.concat([Head(Reply.Status, Fields), Reply.Body]));
      return;
    }
    const { Fd } = Reply.File;
    try {
      if (Bare) {
        await this.Write(Head(Reply.Status, Fields));
        return;
      }
      // The file as it was when opened: no more than its size then, and an early end (the file shrank) ends
      // the connection, since the length is already sent. The head goes out with the first chunk.
      let Left = Length;
      let Out = Head(Reply.Status, Fields);
      while (Left > 0) {
        const Chunk = Buffer.allocUnsafe(Math.min(ChunkBytes, Left));
        const Read = await new Promise((Resolve, Reject) =>
          read(Fd, Chunk, 0, Chunk.length, Length - Left, (Error, Count) => (Error ? Reject(Error) : Resolve(Count))));
        if (Read === 0) {
          this.Socket.destroy();
          return;
        }
        Left -= Read;
        const Part = Chunk.subarray(0, Read);
        if (!(await this.Write(Out ? Buffer.concat([Out, Part]) : Part)))
          return;
        Out = null;
      }
      if (Out)
        await this.Write(Out);
    } finally {
      closeSync(Fd);
    }
  }

  // Ends the connection after its last answer, reading (and dropping) what the client still sends for a
  // moment, so that a request's unread body does not reset the connection before the answer arrives.
  Close() {
    if (this.Closing)
      return;
    this.Closing = true;
    clearTimeout(this.Timer);
    this.Socket.removeListener('readable', this.OnReadable);
    this.Socket.end();
    this.Socket.resume();
    setTimeout(() => this.Socket.destroy(), 2000).unref();
    this.OnReadable();
  }

  async Run() {
    while (!this.Gone()) {
      const Text = await this.NextHead();
      if (Text === null)
        break;
      const Request = typeof Text === 'string' ? ParseHead(Text) : Text;
      if (Request.Status) {
        await this.Send(null, { Status: Request.Status, Fields: { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Security-Policy': PlainPolicy }, Body: Buffer.from(`${Reasons[Request.Status]}.\n`) }, false);
        break;
      }
      let Reply;
      try {
        Reply = Answer(Request);
      } catch {
        Reply = { Status: 500, Fields: { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Security-Policy': PlainPolicy }, Body: Buffer.from('Server error.\n') };
      }
      const KeepAlive = Request.KeepAlive && !Request.Body && Reply.Status !== 400;
      await this.Send(Request, Reply, KeepAlive);
      if (!KeepAlive)
        break;
    }
    if (this.Socket.destroyed)
      clearTimeout(this.Timer);
    else
      this.Close();
  }
}

const Server = createServer({ allowHalfOpen: true }, Socket => new TConnection(Socket));
Server.on('error', Error => {
  if (!Server.listening)
    Fail(Error.code === 'EADDRINUSE' ? `port ${Port} on 127.0.0.1 is taken`
      : Error.code === 'EACCES' ? `no permission to listen on port ${Port}`
        : `cannot listen on port ${Port}: ${Error.message}`);
  // Once listening, a connection that cannot be accepted (no file descriptor left) is the client's loss
  // alone; the server goes on.
});
Server.listen(Port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${Server.address().port}/`);
});
