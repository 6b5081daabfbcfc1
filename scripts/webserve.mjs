// Serves a folder of static files on 127.0.0.1, for the web page: node webserve.mjs FOLDER PORT.
// Prints the page's address on a line of its own once it listens; runs until stopped.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const Root = resolve(process.argv[2] || '.');
const Port = Number(process.argv[3] || 8080);
const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.cursor': 'text/plain; charset=utf-8',
};

const Server = createServer(async (Request, Response) => {
  try {
    const Path = decodeURIComponent(new URL(Request.url, 'http://localhost').pathname);
    let File = normalize(join(Root, Path));
    if (File !== Root && !File.startsWith(Root + sep)) {
      Response.writeHead(403).end();
      return;
    }
    let Info = await stat(File);
    if (Info.isDirectory()) {
      File = join(File, 'index.html');
      Info = await stat(File);
    }
    // As any static server: the browser asks again each time and gets "not modified" for a file it holds,
    // so that it keeps its compiled copies of the scripts and the WebAssembly.
    const Tag = `"${Info.size.toString(16)}-${Math.floor(Info.mtimeMs).toString(16)}"`;
    const Head = { 'Content-Type': Types[extname(File)] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: Tag };
    if (Request.headers['if-none-match'] === Tag) {
      Response.writeHead(304, Head).end();
      return;
    }
    const Body = await readFile(File);
    Response.writeHead(200, Head);
    Response.end(Request.method === 'HEAD' ? undefined : Body);
  } catch {
    Response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found');
  }
});
Server.listen(Port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${Server.address().port}/`);
});
