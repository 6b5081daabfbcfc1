// The page's static server under one connection that pipelines many requests and does not read: the
// server's resident memory while the client holds back and at its peak, how long another client waits
// for a file meanwhile, and how long the whole flood takes once read.
// node server_bench.mjs [SERVER_SCRIPT] [REQUESTS] [FILE_KIB]; docs/BENCHMARKS.md gives the figures.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const ServerScript = process.argv[2] || new URL('../../scripts/webserve.mjs', import.meta.url).pathname;
const Count = Number(process.argv[3] || 30000);
const FileBytes = Number(process.argv[4] || 96) * 1024;
const Scratch = mkdtempSync(join(tmpdir(), 'qim-serve-bench-'));
writeFileSync(join(Scratch, 'file.bin'), Buffer.alloc(FileBytes, 'f'));

const Child = spawn(process.execPath, [ServerScript, Scratch, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const Port = await new Promise(Resolve => Child.stdout.on('data', Chunk => {
  const Line = /127\.0\.0\.1:(\d+)/.exec(String(Chunk));
  if (Line)
    Resolve(Number(Line[1]));
}));
const MiB = Name => Number(new RegExp(`^${Name}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${Child.pid}/status`, 'utf8'))[1]) / 1024;
const Fetch = () => new Promise((Resolve, Reject) => {
  const Start = performance.now();
  get({ host: '127.0.0.1', port: Port, path: '/file.bin', agent: false }, Answer => {
    Answer.resume();
    Answer.on('end', () => Resolve(performance.now() - Start));
  }).on('error', Reject);
});

const Before = MiB('VmRSS');
const Flood = connect(Port, '127.0.0.1');
await new Promise(Resolve => Flood.on('connect', Resolve));
Flood.pause();
const Started = performance.now();
Flood.write('GET /file.bin HTTP/1.1\r\nHost: localhost\r\n\r\n'.repeat(Count));

// Another client's fetches, one after another, while the flood is not read; the server's memory after each.
const Waits = [];
let Stalled = 0;
for (let I = 0; I < 40; ++I) {
  Waits.push(await Fetch());
  Stalled = Math.max(Stalled, MiB('VmRSS'));
}

// The flood read to its end: the answers counted by their heads (the file holds no line break).
let Heads = 0;
let Tail = '';
await new Promise(Resolve => {
  Flood.on('data', Chunk => {
    const Text = Tail + Chunk.toString('latin1');
    Heads += Text.split('HTTP/1.1 200 OK').length - 1;
    Tail = Text.slice(-20);
    if (Heads === Count)
      Resolve();
  });
  Flood.on('close', Resolve);
  Flood.resume();
});
const Took = performance.now() - Started;
Flood.destroy();
const Sorted = [...Waits].sort((A, B) => A - B);
console.log(`${Count} pipelined requests of ${FileBytes / 1024} KiB, ${Heads} answered in ${(Took / 1000).toFixed(1)} s`);
console.log(`server memory: ${Before.toFixed(0)} MiB at rest, ${Stalled.toFixed(0)} MiB at most while the client did not read, `
  + `${MiB('VmHWM').toFixed(0)} MiB peak, ${MiB('VmRSS').toFixed(0)} MiB after`);
console.log(`another client's fetch meanwhile: median ${Sorted[Sorted.length >> 1].toFixed(1)} ms, longest ${Sorted.at(-1).toFixed(1)} ms`);
Child.kill();
rmSync(Scratch, { recursive: true, force: true });
