// The page's game: the core compiled to WebAssembly plays; this module wires the pointer, the keys, the
// menus and the touch bar to the page's flow, and starts the first puzzle.
import { Codes, Core, Named, Text } from './core.js';
import * as Boxes from './dialogs.js';
import { ChooseFile, SavePuzzle, WireOpen } from './files.js';
import { AddPageHelp } from './help.js';
import * as Link from './link.js';
import { CloseMenus, InMenus, MenuForKey, OpenMenu, WireMenus } from './menus.js';
import {
  Answer, AskHint, CancelHint, FormClick, FormKeyDown, FormMouseUp, Hints, OnNewPuzzle, RedoMove, Restart,
  TakeBackMove,
} from './play.js';
import {
  ChooseColor, GeneratePuzzle, InitializeColors, NewCommand, PuzzleOpened, ReadSettings, Refit, SizeCommands,
} from './puzzles.js';
import {
  Announce, AnnounceChange, Board, Game, Grid, HideKeyCursor, LoadPointers, MeasureRoom, PlayState, SetPointer,
  UpdateMenuItems, UpdateSizeItems, ShowNote,
} from './view.js';

const $ = Id => document.getElementById(Id);

// ------------------------------------------------------------------------------------------------
// The pointer on the board.

let LeftPressedInside = false;

Grid.addEventListener('mousedown', Event => {
  HideKeyCursor();
  if (Event.button === 0)
    LeftPressedInside = true;
  Grid.focus({ preventScroll: true });
  if (Event.button !== 0)
    Event.preventDefault();
});

Grid.addEventListener('mouseup', async Event => {
  if (Boxes.BoxOpen())
    return;
  HideKeyCursor();
  const Before = PlayState();
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  if (Event.button === 0) {
    if (LeftPressedInside)
      FormClick();
    LeftPressedInside = false;
  }
  const Done = FormMouseUp(Event.button, Cell);
  AnnounceChange(Before);
  await Done;
});

Grid.addEventListener('contextmenu', Event => Event.preventDefault());

Grid.addEventListener('mousemove', Event => {
  if (!Core._qim_selected())
    return;
  const Cell = Board.CellAt(Event.clientX, Event.clientY);
  if (Cell)
    SetPointer(Core._qim_cell(Cell.X, Cell.Y) === Codes.Cell.MarkedHole ? 'Ok' : 'Ng');
});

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
  FormKeyDown(Action, Text(Core._qim_board_key_name(Action)), Event.repeat);
});

// ------------------------------------------------------------------------------------------------
// Commands: the menus' items, the shortcuts and the touch bar's buttons.

function GameMenuOpened() {
  CancelHint();
  if (Core._qim_selected()) {
    Core._qim_drop();
    SetPointer(null);
    Board.DrawChanged();
  }
  UpdateMenuItems();
}

const Commands = {
  New1: () => NewCommand(),
  Restart1: () => Restart(),
  Slow1: () => Answer(12),
  Midium1: () => Answer(6),
  Quick1: () => Answer(1),
  TakeBack1: () => {
    const Before = PlayState();
    TakeBackMove();
    AnnounceChange(Before);
  },
  Redo1: async () => {
    const Before = PlayState();
    const Done = RedoMove();
    AnnounceChange(Before);
    await Done;
  },
  Hint1: () => AskHint(),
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
    if ($('Game1').disabled)
      return;
    GameMenuOpened();
  }
  CloseMenus();
  Commands[Id]();
}

WireMenus({
  Opening: (Button, TopLevel) => {
    if (Button.id === 'Game1')
      GameMenuOpened();
    if (Button.id === 'Size1')
      UpdateSizeItems();
    if (TopLevel)
      CancelHint();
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

WireOpen(PuzzleOpened);

// ------------------------------------------------------------------------------------------------
// Start: settings, the first puzzle, then what can wait.

OnNewPuzzle(GeneratePuzzle);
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
