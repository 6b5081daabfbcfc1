// The page's workers: the hint's solver, which thinks away from the page's thread about what the session
// asks (the hint's question, and quietly after a jump off the stored solution or an answer that was not
// the last word), and the puzzle maker. A search that is of no more use cannot be stopped but by ending
// its worker; a worker that has finished is kept, its solver warm, for the next question, and a question
// about the position a quiet search has, or is, thinking about takes what it finds.
// The worker gets the page's compiled core rather than fetching and compiling its own.
function MakeWorker() {
  const Made = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
  self.QimCore.then(Compiled => Made.postMessage({ Compiled }));
  return Made;
}

const Same = (A, B) => A.length === B.length && A.every((Byte, I) => Byte === B[I]);

export class THintWorkers {
  // Answered(Id, Answer) gets the answer to the question Id: {Kind, Move, MovesBack, Nearest}.
  constructor(Answered) {
    this.Answered = Answered;
    this.Asked = null; // {Worker, Id} while the question is open
    this.Quiet = null; // {Worker, Bytes, Busy, Answer}: the quiet search, and what it found once done
    this.Idle = null; // a worker that has answered and waits, its solver warm
    this.Spare = null; // a worker made beforehand, its core loaded
  }

  // The worker for the next search: one that waits, else the spare, else a new one.
  Take() {
    const Taken = this.Idle || this.Spare || MakeWorker();
    if (Taken === this.Idle)
      this.Idle = null;
    else if (Taken === this.Spare)
      this.Spare = null;
    this.MakeSpare();
    return Taken;
  }

  // A worker done with: ended when it still thinks, else kept in place of the one kept before, as its
  // solver has seen the latest positions.
  Retire(Worker_, Busy) {
    if (Busy) {
      Worker_.terminate();
      return;
    }
    if (this.Idle && this.Idle !== Worker_)
      this.Idle.terminate();
    Worker_.onmessage = null;
    this.Idle = Worker_;
  }

  // Mode 'Answer' with the question's Id, 'Ponder' or 'ThinkOn', about the position of these puzzle file
  // bytes, for BudgetMs.
  Think(Mode, Id, Bytes, BudgetMs) {
    const Quiet = this.Quiet;
    if (Mode !== 'Answer') {
      if (Quiet && Same(Quiet.Bytes, Bytes))
        return;
      this.EndQuiet();
      const Record = { Worker: this.Take(), Bytes, Busy: true, Answer: null };
      this.Quiet = Record;
      Record.Worker.onmessage = Event => {
        Record.Busy = false;
        Record.Answer = Event.data;
      };
      Record.Worker.postMessage({ Bytes, BudgetMs });
      return;
    }
    this.EndAsked();
    if (Quiet && Same(Quiet.Bytes, Bytes)) {
      // What the quiet search found, or finds, answers the question, after the input that asked.
      this.Quiet = null;
      this.Listen(Quiet.Worker, Id);
      if (!Quiet.Busy)
        setTimeout(() => Quiet.Worker.onmessage?.({ data: Quiet.Answer }), 0);
      return;
    }
    this.EndQuiet();
    const Worker_ = this.Take();
    this.Listen(Worker_, Id);
    Worker_.postMessage({ Bytes, BudgetMs });
  }

  Listen(Worker_, Id) {
    const Asked = { Worker: Worker_, Id };
    this.Asked = Asked;
    Worker_.onmessage = Event => {
      if (this.Asked !== Asked)
        return;
      this.Asked = null;
      this.Retire(Worker_, false);
      this.Answered(Id, Event.data);
    };
    Worker_.onerror = () => {
      if (this.Asked === Asked)
        this.EndAsked();
    };
  }

  EndAsked() {
    if (!this.Asked)
      return;
    this.Asked.Worker.terminate();
    this.Asked = null;
  }

  EndQuiet() {
    if (!this.Quiet)
      return;
    this.Retire(this.Quiet.Worker, this.Quiet.Busy);
    this.Quiet = null;
  }

  // The thinking is of no more use: the open question's answer never arrives.
  Stop() {
    this.EndAsked();
    this.EndQuiet();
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

