// The page's workers, each with its own copy of the core, away from the page's thread: the hint's reads
// the position from the puzzle file's bytes and thinks for at most the budget (asked again, its solver
// starts from what it proved); the puzzle maker makes a large new puzzle from where the page's random
// numbers stand and hands back its file's bytes and where the numbers stand after it.
import { CoreFrom } from './qim.js';
import { CodesOf } from './codes.js';

// The page's first message is its compiled core; the handler is set at once, so that a question sent
// while the core still loads waits for it.
let Provide = null;
const Loading = new Promise(Resolve => { Provide = Resolve; });
let Codes = null;

self.onmessage = async Event => {
  if (Event.data.Compiled) {
    Provide(CoreFrom(Event.data.Compiled));
    return;
  }
  const Core = await Loading;
  Codes ??= CodesOf(Core);
  if (Event.data.Make) {
    Make(Core, Event.data.Make);
    return;
  }
  const { Bytes, BudgetMs } = Event.data;
  Core.HEAPU8.set(Bytes, Core._qim_bytes_buffer(Bytes.length));
  if (Core.UTF8ToString(Core.ccall('qim_decode', 'number', ['string'], ['']))) {
    self.postMessage({ Kind: Codes.Hint.NotKnown, Move: 0, MovesBack: 0, Nearest: 0, LastWord: 1 });
    return;
  }
  const Kind = Core._qim_hint(BudgetMs);
  self.postMessage({
    Kind, Move: Core._qim_hint_move() >>> 0, MovesBack: Core._qim_hint_moves_back(),
    Nearest: Core._qim_hint_nearest(), LastWord: Core._qim_hint_last_word(),
  });
};

function Make(Core, { Width, Height, Difficulty, Low, High }) {
  Core._qim_seed(Low, High);
  Core._qim_make(Width, Height, Difficulty);
  const Size = Core._qim_encode_made();
  const Bytes = Size < 0 ? null : Core.HEAPU8.slice(Core._qim_bytes(), Core._qim_bytes() + Size);
  self.postMessage({ Bytes, Low: Core._qim_random_low(), High: Core._qim_random_high() });
}
