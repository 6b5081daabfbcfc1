// What the page shows of the game: the board fitted to the room the page leaves it, the tab's caption and
// the status line above the board, the announcements, the enabled state of the menus' items and of the
// touch bar's buttons, and the board's pointer.
import { Codes, Core, Enabled, Named, Text } from './core.js';
import { TBoardView } from './board.js';

const $ = Id => document.getElementById(Id);
export const Grid = $('board');
export const Board = new TBoardView(Core, $('picture'), Grid);
const News = $('news');
const Status = $('status');
const Area = $('room');

export const Game = {
  Colors: [0, 1, 2, 3, 4].map(I => Core._qim_default_color(I)),
  // The cell size the player chose: a size (Fit null), or the largest that fits ('Max'), or that at
  // most the standard size ('Standard'); and the one shown, the largest up to that choice that fits the
  // room.
  Size: { Fit: 'Max', CellSize: Core._qim_default_cell_size() },
  CellSize: Core._qim_default_cell_size(),
  // The difficulty the player chose; a small window may make this visit's puzzles smaller.
  Difficulty: Core._qim_default_difficulty(),
  Area: { Width: 3, Height: 3 },
  KeyCursor: null, // shown at {X, Y}, or null
  Playing: false, // the answer playback runs
  Thinking: false, // the hint's question is open
  ThinkingFor: 0, // the longest the hint goes on thinking, in ms, while it does so visibly
  AskedAt: 0, // when the hint's question was asked, by performance.now()
};

// The viewport's size, and the room the board has in it between the page's bars, as last measured:
// reading them after the board changed would make the browser lay out the whole board at once, in the
// middle of a task.
export const Viewport = { Width: window.innerWidth, Height: window.innerHeight };
export const Room = { Width: 0, Height: 0 };

// Measures again; true when the room changed.
export function MeasureRoom() {
  Viewport.Width = window.innerWidth;
  Viewport.Height = window.innerHeight;
  const Style = getComputedStyle(Area);
  const Across = parseFloat(Style.paddingLeft) + parseFloat(Style.paddingRight);
  const Down = parseFloat(Style.paddingTop) + parseFloat(Style.paddingBottom);
  const Width = Math.max(1, Math.floor(Area.clientWidth - Across));
  const Height = Math.max(1, Math.floor(Area.clientHeight - Down));
  const Changed = Width !== Room.Width || Height !== Room.Height;
  Room.Width = Width;
  Room.Height = Height;
  return Changed;
}

// The cell size shown: the player's, lowered as far as the room needs, never below one pixel.
export function FitCellSize() {
  const Fit = Game.Size.Fit;
  let Size = Game.Size.CellSize;
  if (Fit && Core._qim_width() >= 1 && Core._qim_height() >= 1)
    Size = Core._qim_cell_size_after(Fit === 'Max' ? Codes.Size.Max : Codes.Size.Standard, 0, Size, Room.Width, Room.Height);
  Game.CellSize = Math.max(1, Core._qim_fitted_cell_size(Size, Room.Width, Room.Height));
}

// Fresh: a new puzzle, whose cells the grid names again.
export function RedrawBoard(Fresh = false) {
  Board.SetColors(Game.Colors);
  Board.Resize(Core._qim_width(), Core._qim_height(), Game.CellSize, Fresh);
  Core._qim_changed_clear();
}

export function UpdateCaption() {
  document.title = Game.Playing ? Named('AnswerModeCaption') : Text(Core._qim_caption(Viewport.Width));
  UpdateStatus();
}

// The status line says what the tab's title says, in words a phone shows.
export function UpdateStatus() {
  let Words = Text(Core._qim_status_text());
  if (Game.Playing)
    Words = 'Answer \u2013 tap or click to stop';
  else if (Game.Thinking && Game.ThinkingFor > 0)
    Words = Text(Core._qim_thinking_text(Math.floor(ThoughtMs() / 1000)));
  else if (Game.Thinking)
    Words = 'Thinking\u2026';
  if (Status.textContent !== Words)
    Status.textContent = Words;
}

// How long the hint has thought, from its question, at most its visible thinking's limit.
function ThoughtMs() {
  return Math.min(Game.ThinkingFor, performance.now() - Game.AskedAt);
}

let Counting = null;

// The Stop and a bar up to the limit beside the status line, which counts the seconds, while the hint
// thinks on visibly.
export function ShowStop(Shown) {
  $('StopThinking').textContent = Named('StopThinkingCaption');
  $('StopThinking').hidden = !Shown;
  const Bar = $('thinkbar');
  Bar.hidden = !Shown;
  clearInterval(Counting);
  Counting = null;
  if (!Shown)
    return;
  Bar.max = Game.ThinkingFor;
  const Count = () => {
    Bar.value = ThoughtMs();
    UpdateStatus();
  };
  Count();
  Counting = setInterval(Count, 250);
}

// A note under the status line, until the next puzzle.
export function ShowNote(Words) {
  $('note').textContent = Words;
  $('note').hidden = !Words;
}

export function Announce(Words) {
  if (!Words)
    return;
  // The same words twice in a row are still news: the region is emptied first.
  News.textContent = '';
  News.textContent = Words;
}

// The Game menu and its items, as the session enables them, and each of the bar's buttons as its item.
const GameItems = ['Game1', 'New1', 'Restart1', 'TakeBack1', 'Redo1', 'Hint1', 'Slow1', 'Midium1', 'Quick1',
  'Open1', 'Save1'];

export function UpdateCommands() {
  for (const Id of GameItems) {
    const Off = !Enabled(Id);
    if ($(Id).disabled !== Off)
      $(Id).disabled = Off;
  }
  const Menu = $('Game1').disabled;
  for (const Button of document.querySelectorAll('#bar button')) {
    const Off = Menu || $(Button.dataset.command).disabled;
    if (Button.disabled !== Off)
      Button.disabled = Off;
  }
}

export function UpdateSizeItems() {
  $('Smaller1').disabled = Game.CellSize <= Core._qim_smallest_cell_size();
  $('Bigger1').disabled = !Core._qim_cell_size_fits(Game.CellSize + 4, Room.Width, Room.Height);
}

// The drop cursors, made from the same text pictures the window reads.
const Pointers = { Ok: 'default', Ng: 'default' };

export async function LoadPointers() {
  const Make = async Name => {
    const Picture = (await (await fetch(Name)).text()).split(/\r?\n/);
    const Canvas = document.createElement('canvas');
    Canvas.width = 32;
    Canvas.height = 32;
    const C = Canvas.getContext('2d');
    for (let Y = 0; Y < 32; ++Y)
      for (let X = 0; X < 32; ++X) {
        const Pixel = (Picture[Y] || '')[X];
        if (Pixel === 'X' || Pixel === '.') {
          C.fillStyle = Pixel === 'X' ? '#000' : '#fff';
          C.fillRect(X, Y, 1, 1);
        }
      }
    return `url(${Canvas.toDataURL()}) 15 15, default`;
  };
  try {
    Pointers.Ok = await Make('dropok.cursor');
    Pointers.Ng = await Make('dropng.cursor');
  } catch {
    // The ordinary pointer serves.
  }
}

export function SetPointer(Kind) {
  Grid.style.cursor = Kind ? Pointers[Kind] : '';
}
