// The page's game: the core compiled to WebAssembly plays; this module wires the pointer, the keys, the
// menus and the touch bar to the page's flow, and starts the first puzzle.
import { Codes, Core, Enabled, Named } from './core.js';
import { TBoardView } from './board.js';
import * as Boxes from './dialogs.js';
import { ChooseFile, SavePuzzle, WireOpen } from './files.js';
import { AddPageHelp } from './help.js';
import * as Link from './link.js';
import { CloseMenus, InMenus, MenuForKey, OpenMenu, WireMenus } from './menus.js';
import {
  ChooseColor, GeneratePuzzle, InitializeColors, NewCommand, PuzzleOpened, ReadSettings, Refit, SizeCommands,
} from './puzzles.js';
import { Call, Command, Hints, OnNewPuzzle } from './session.js';
import { Announce, Board, Game, Grid, LoadPointers, MeasureRoom, ShowNote, UpdateSizeItems } from './view.js';

const $ = Id => document.getElementById(Id);

// ------------------------------------------------------------------------------------------------
// The pointer on the board, a mouse's or a finger's: presses and releases in cells, and the chip a press
// drags following the pointer.

const Buttons = [Codes.Button.Left, Codes.Button.Middle, Codes.Button.Right];
const Dragged = $('dragged');
let Pressed = null; // {Id, Button, X, Y} while a button is held on the board
let Over = null; // the cell the pointer is over, as last told

const Packed = Cell => (Cell ? Cell.X * 256 + Cell.Y : 0);

Grid.addEventListener('pointerdown', Event => {
  if (Boxes.BoxOpen() || Pressed || Buttons[Event.button] === undefined)
    return;
  // No mouse events follow: the pointer's are the board's, for a finger as for a mouse.
  Event.preventDefault();
  Grid.focus({ preventScroll: true });
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  Pressed = { Id: Event.pointerId, Button: Event.button, X: Event.clientX, Y: Event.clientY };
  Call(() => Core._qim_press(Buttons[Event.button], Cell?.X ?? 0, Cell?.Y ?? 0));
});

Grid.addEventListener('pointermove', Event => {
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  if (Cell && Packed(Cell) !== Packed(Over))
    Call(() => Core._qim_pointer_move(Cell.X, Cell.Y));
  Over = Cell;
  if (!Pressed || Pressed.Id !== Event.pointerId || !Core._qim_dragged())
    return;
  // The chip follows once the pointer has left the spot pressed, so that a tap never shows it.
  if (Dragged.hidden && Math.hypot(Event.clientX - Pressed.X, Event.clientY - Pressed.Y) < 4)
    return;
  const Size = Math.max(4, Core._qim_disc_across(Game.CellSize));
  if (Dragged.hidden) {
    Dragged.style.width = `${Size}px`;
    Dragged.style.height = `${Size}px`;
    Dragged.style.background = TBoardView.Css(Game.Colors[3]);
  }
  Dragged.style.transform = `translate(${Event.clientX - Size / 2}px, ${Event.clientY - Size / 2}px)`;
  Dragged.hidden = false;
});

function Released(Event) {
  if (!Pressed || Pressed.Id !== Event.pointerId)
    return;
  Pressed = null;
  Dragged.hidden = true;
  if (Boxes.BoxOpen())
    return;
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  Call(() => Core._qim_release(Buttons[Event.button] ?? Codes.Button.Left, Cell?.X ?? 0, Cell?.Y ?? 0, Cell ? 1 : 0));
}

Grid.addEventListener('pointerup', Released);
// A mouse let go off the board, where the board hears nothing of it, ends the press: as before, the
// release itself does nothing.
document.addEventListener('pointerup', Event => {
  if (Pressed && Pressed.Id === Event.pointerId && !Grid.contains(Event.target)) {
    Pressed = null;
    Dragged.hidden = true;
  }
});
Grid.addEventListener('pointercancel', () => {
  Pressed = null;
  Dragged.hidden = true;
});
Grid.addEventListener('contextmenu', Event => Event.preventDefault());

// ------------------------------------------------------------------------------------------------
// Keys: the menus' access keys and shortcuts, and the board's keys from the core's map.

function KeyModifiers(Event) {
  const K = Codes.Key;
  return (Event.shiftKey ? K.Shift : 0) | (Event.ctrlKey ? K.Control : 0) | (Event.altKey ? K.Alt : 0)
    | (Event.metaKey ? K.Meta : 0);
}

// The menu items' usual shortcuts, where the browser leaves them to the page.
const Shortcuts = { 'Ctrl+N': 'New1', 'Ctrl+O': 'Open1', 'Ctrl+S': 'Save1', F1: 'Index1' };

document.addEventListener('keydown', Event => {
  if (Boxes.BoxOpen())
    return;
  if (Event.altKey && !Event.ctrlKey && !Event.metaKey) {
    const Top = MenuForKey(Event.key);
    if (Top) {
      Event.preventDefault();
      OpenMenu(Top, true);
    }
    return;
  }
  const Shortcut = Shortcuts[`${Event.ctrlKey ? 'Ctrl+' : ''}${Event.key.length === 1 ? Event.key.toUpperCase() : Event.key}`];
  if (Shortcut && !Event.altKey && !Event.metaKey && !Event.shiftKey) {
    Event.preventDefault();
    RunGameItem(Shortcut);
    return;
  }
  if (InMenus(document.activeElement))
    return;
  const Action = Core.ccall('qim_board_key', 'number', ['string', 'number'], [Event.key, KeyModifiers(Event)]);
  if (Action === Codes.Key.None)
    return;
  Event.preventDefault();
  Call(() => Core._qim_key(Action, Event.repeat ? 1 : 0));
});

// ------------------------------------------------------------------------------------------------
// Commands: the menus' items, the shortcuts and the touch bar's buttons. The game's own go to the
// session; the page does the rest.

const Commands = {
  New1: () => NewCommand(),
  Restart1: () => Command('Restart1'),
  Slow1: () => Command('Slow1'),
  Midium1: () => Command('Midium1'),
  Quick1: () => Command('Quick1'),
  TakeBack1: () => Command('TakeBack1'),
  Redo1: () => Command('Redo1'),
  Hint1: () => Command('Hint1'),
  Open1: () => ChooseFile(),
  Save1: () => SavePuzzle(),
  CopyLink1: async () => {
    const Words = await Link.Copy() ? 'Link copied: it makes this puzzle.' : 'The browser would not copy the link: copy it from the address bar.';
    ShowNote(Words);
    Announce(Words);
  },
  BackGround1: () => ChooseColor(1),
  Board1: () => ChooseColor(2),
  Chip1: () => ChooseColor(3),
  Target1: () => ChooseColor(4),
  Initialize1: () => InitializeColors(),
  ...SizeCommands,
  Index1: () => Boxes.ShowHelp('help.html#HID00000003', AddPageHelp),
  About1: () => Boxes.ShowInformation(Named('About'), Named('AboutTitle')),
};

// An item of the Game menu run without the menu (a shortcut, a button of the bar) waits while the answer
// plays, and starts as the menu's opening leaves things.
function RunGameItem(Id) {
  if (Id !== 'Index1') {
    if (!Enabled('Game1'))
      return;
    Command('Game1');
  }
  CloseMenus();
  Commands[Id]();
}

WireMenus({
  Opening: (Button, TopLevel) => {
    if (Button.id === 'Game1')
      Command('Game1');
    else if (TopLevel)
      Call(() => Core._qim_cancel_hint());
    if (Button.id === 'Size1')
      UpdateSizeItems();
  },
  Run: async Id => {
    Grid.focus({ preventScroll: true });
    await Commands[Id]();
  },
  Done: () => Grid.focus(),
});

for (const Button of document.querySelectorAll('#bar button'))
  Button.addEventListener('click', () => {
    if (!Button.disabled)
      RunGameItem(Button.dataset.command);
  });

$('StopThinking').addEventListener('click', () => Call(() => Core._qim_stop_long_thinking()));

WireOpen(PuzzleOpened);

// ------------------------------------------------------------------------------------------------
// Start: settings, the first puzzle, then what can wait.

OnNewPuzzle(GeneratePuzzle);
// The address may set the hint's times, as the tests do: ?hintms=0 gets "not known" at once, and
// ?ponderms=0 has nothing thought out beforehand.
const Asked = new URLSearchParams(location.search);
Core._qim_set_page_rules(Number(Asked.get('hintms') ?? 1000), Number(Asked.get('ponderms') ?? Core._qim_ponder_ms()));
MeasureRoom();
ReadSettings();
Board.SetColors(Game.Colors);
await GeneratePuzzle();
// A resize or a rotation fits the cells to the new room.
window.addEventListener('resize', () => {
  MeasureRoom();
  Refit();
});
document.documentElement.dataset.ready = 'true';
performance.mark('qim-playable');
// The keys play from the document whatever has the focus, so the board takes it after the first frame,
// which then lays the page out once, with its style sheet; the room is measured again then, in case the
// style sheet came after the first puzzle.
requestAnimationFrame(() => setTimeout(() => {
  if (!document.activeElement || document.activeElement === document.body)
    Grid.focus({ preventScroll: true });
  performance.mark('qim-shown');
  if (MeasureRoom())
    Refit();
  LoadPointers();
}, 0));
// The first spare worker and the service worker once the page is idle, so that they never slow the
// first puzzle.
(window.requestIdleCallback || setTimeout)(() => {
  Hints.MakeSpare();
  if ('serviceWorker' in navigator && new URLSearchParams(location.search).get('offline') !== 'no')
    navigator.serviceWorker.register('sw.js').catch(() => {});
}, { timeout: 1000 });
