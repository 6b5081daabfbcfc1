// The page's workers: the hint's solver, which thinks for at most its budget away from the page's thread
// (anything done meanwhile drops the question), and the puzzle maker. After an answer that is not the
// last word, the hint's worker goes on with the same position for a few seconds, and the hint asked again
// there takes what it found (or waits for it); a move, a take-back or another board ends it.
import { Core } from './core.js';

// The worker gets the page's compiled core rather than fetching and compiling its own.
function MakeWorker() {
  const Made = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
  self.QimCore.then(Compiled => Made.postMessage({ Compiled }));
  return Made;
}

const Same = (A, B) => A.length === B.length && A.every((Byte, I) => Byte === B[I]);

export class THintWorkers {
  // Answered(Answer, ThinksOn) gets each answer; Busy(Thinking) says when a question starts and ends.
  constructor(BudgetMs, Answered, Busy) {
    this.BudgetMs = BudgetMs;
    this.ThinkOnMs = Core._qim_think_on_ms();
    this.Answered = Answered;
    this.Busy = Busy;
    this.Asked = null; // {Worker} while the hint thinks
    // {Worker, Bytes, Answer} while, or once, a worker has gone on with a position whose answer was not
    // the last word (Answer: what it found, null while it thinks)
    this.Thinker = null;
    this.Spare = null;
  }

  Thinking() {
    return this.Asked !== null;
  }

  // A question about the position of these puzzle file bytes.
  Ask(Bytes) {
    if (this.Asked)
      return;
    const Thinker = this.Thinker;
    this.Thinker = null;
    if (Thinker && Same(Thinker.Bytes, Bytes)) {
      // What it found, or finds, answers this question, after the key or click that asked as any answer does.
      this.Listen(Thinker.Worker, Bytes, false);
      const Found = Thinker.Answer;
      if (Found)
        setTimeout(() => Thinker.Worker.onmessage({ data: Found }), 0);
      return;
    }
    if (Thinker)
      Thinker.Worker.terminate();
    // A worker made beforehand has its core loaded already, so that the whole budget goes to thinking.
    const Worker_ = this.Spare || MakeWorker();
    this.Spare = null;
    this.Listen(Worker_, Bytes, true);
    Worker_.postMessage({ Bytes, BudgetMs: this.BudgetMs });
  }

  // Worker_'s next answer is the hint's. A first answer that is not the last word leaves the worker
  // thinking on.
  Listen(Worker_, Bytes, First) {
    const Asked = { Worker: Worker_ };
    this.Asked = Asked;
    this.Busy(true);
    Worker_.onmessage = Event => {
      if (this.Asked !== Asked)
        return;
      const ThinksOn = First && !Event.data.LastWord;
      if (ThinksOn) {
        this.Asked = null;
        this.Busy(false);
        this.ThinkOn(Worker_, Bytes);
      } else {
        this.Finish();
      }
      this.Answered(Event.data, ThinksOn);
    };
    Worker_.onerror = () => {
      if (this.Asked === Asked)
        this.Finish();
    };
  }

  ThinkOn(Worker_, Bytes) {
    const Thinker = { Worker: Worker_, Bytes, Answer: null };
    this.Thinker = Thinker;
    Worker_.onmessage = Event => {
      Thinker.Answer = Event.data;
    };
    Worker_.onerror = () => {
      if (this.Thinker === Thinker)
        this.EndThinking();
    };
    Worker_.postMessage({ Bytes, BudgetMs: this.ThinkOnMs });
    this.MakeSpare();
  }

  // The position thought on is no more.
  EndThinking() {
    if (!this.Thinker)
      return;
    this.Thinker.Worker.terminate();
    this.Thinker = null;
  }

  // A worker that was asked is ended, whether it answered or not, and the next one made while the player
  // thinks: a search that is dropped cannot be stopped any other way.
  Finish() {
    if (!this.Asked)
      return;
    this.Asked.Worker.terminate();
    this.Asked = null;
    this.Busy(false);
    this.MakeSpare();
  }

  MakeSpare() {
    setTimeout(() => {
      if (!this.Spare)
        this.Spare = MakeWorker();
    }, 0);
  }
}

// The puzzle maker: a worker kept for the page's life, asked one puzzle at a time, from where the page's
// random numbers stand (Low, High). A maker that fails leaves the puzzle to the page: Bytes null.
let Maker = null;

export function MakePuzzle(Asked) {
  if (!Maker)
    Maker = MakeWorker();
  return new Promise(Resolve => {
    Maker.onmessage = Event => Resolve(Event.data);
    Maker.onerror = () => {
      Maker = null;
      Resolve({ Bytes: null });
    };
    Maker.postMessage({ Make: Asked });
  });
}
