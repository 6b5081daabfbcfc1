// The hint's worker: its own copy of the core reads the position from the puzzle file's bytes and thinks
// for at most the budget, away from the page's thread.
import { CoreFrom } from './qim.js';

// The page's first message is its compiled core; the handler is set at once, so that a question sent
// while the core still loads waits for it.
let Provide = null;
const Loading = new Promise(Resolve => { Provide = Resolve; });

self.onmessage = async Event => {
  if (Event.data.Compiled) {
    Provide(CoreFrom(Event.data.Compiled));
    return;
  }
  const Core = await Loading;
  const { Bytes, BudgetMs } = Event.data;
  Core.HEAPU8.set(Bytes, Core._qim_bytes_buffer(Bytes.length));
  const Refusal = Core.UTF8ToString(Core.ccall('qim_decode', 'number', ['string'], ['']));
  if (Refusal) {
    self.postMessage({ Kind: 4, Move: 0, Text: Refusal, TakeBack: 0 });
    return;
  }
  const Kind = Core._qim_hint(BudgetMs);
  self.postMessage({
    Kind, Move: Core._qim_hint_move() >>> 0, Text: Core.UTF8ToString(Core._qim_hint_text()),
    TakeBack: Core._qim_hint_take_back(),
  });
};
