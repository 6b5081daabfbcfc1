// The page as the session's view: each call into the session is followed by what the session said
// meanwhile, read from the core's list of events and shown here: the cells drawn, the caption and the
// commands' states, the announcements, the boxes (whose answers go back), the hint's workers set to think,
// the pointer, the keyboard cursor and the answer playback's clock.
import { CommandOf, Codes, Core, Text } from './core.js';
import * as Boxes from './dialogs.js';
import { Download } from './files.js';
import { THintWorkers } from './hint.js';
import {
  Announce, Board, FitCellSize, Game, RedrawBoard, SetPointer, ShowStop, UpdateCaption, UpdateCommands,
  UpdateStatus,
} from './view.js';

// What follows a solved puzzle: the page's new puzzle, which knows the difficulty and the room.
let NewPuzzle = async () => {};
export function OnNewPuzzle(Make) {
  NewPuzzle = Make;
}

// The page's thread let go between the steps of a large change (the box's closing, the new puzzle), so
// that no one task holds it long.
export function NextTask() {
  return new Promise(Resolve => setTimeout(Resolve, 0));
}

export const Hints = new THintWorkers((Id, Answer) => Call(() => Core._qim_hint_answered(Id, Answer.Kind,
  Answer.Move, Answer.MovesBack, Answer.Nearest)));

// Runs a call into the session, then shows what it said; gives the call's result.
export function Call(Run) {
  const Result = Run();
  Pump();
  return Result;
}

export function Command(Id) {
  Call(() => Core._qim_command(CommandOf(Id)));
}

const Answers = Codes.Box;
const Shows = {
  Solved: async E => (await Boxes.AskYesNo(E.Text) ? Answers.Yes : Answers.No),
  RestartFirst: async E => (await Boxes.AskOkCancel(E.Text) ? Answers.Ok : Answers.Cancel),
  Information: async E => {
    await Boxes.ShowInformation(E.Text);
    return Answers.Ok;
  },
  TakeBack: async E => (await Boxes.AskTakeBack(E.Text, E.TakeBack) ? Answers.TakeBack : Answers.Ok),
};

async function ShowBox(E) {
  const Answer = await Shows[E.Kind](E);
  Call(() => Core._qim_box_answered(E.Id, Answer));
}

function ThinkBytes(Index) {
  const Size = Core._qim_think_bytes(Index);
  return Size < 0 ? null : Core.HEAPU8.slice(Core._qim_bytes(), Core._qim_bytes() + Size);
}

function SavedBytes() {
  const Size = Core._qim_saved_bytes();
  return Core.HEAPU8.slice(Core._qim_bytes(), Core._qim_bytes() + Size);
}

// The answer playback's clock: a tick each 100 ms from the start of each wait, and a stop asked for ends
// the wait at once.
let Clock = null;
let Ending = false;

function StartClock() {
  clearInterval(Clock);
  Clock = setInterval(() => {
    if (Core._qim_playing())
      Call(() => Core._qim_tick());
    else
      StopClock();
  }, 100);
}

function StopClock() {
  clearInterval(Clock);
  Clock = null;
}

function EndWaitIfStopped() {
  if (Ending || !Core._qim_playing() || !Core._qim_stop_requested())
    return;
  Ending = true;
  setTimeout(() => {
    Ending = false;
    if (Core._qim_playing())
      Call(() => Core._qim_end_wait());
  }, 0);
}

function Pump() {
  const Events = JSON.parse(Text(Core._qim_events()));
  let Fresh = false;
  let Caption = false;
  let Commands = false;
  for (const E of Events) {
    switch (E.E) {
    case 'Shape':
      Fresh = true;
      break;
    case 'Replaced':
      // The keyboard cursor goes with the board it was on.
      Fresh = true;
      Game.KeyCursor = null;
      Board.ShowCursor(null);
      SetPointer(null);
      break;
    case 'Caption':
      Caption = true;
      break;
    case 'Commands':
      Commands = true;
      break;
    case 'Announce':
      Announce(E.Text);
      break;
    case 'Box':
      ShowBox(E);
      break;
    case 'Think': {
      const Bytes = ThinkBytes(E.Bytes);
      if (Bytes)
        Hints.Think(E.Mode, E.Id, Bytes, E.Budget);
      break;
    }
    case 'Stop':
      Hints.Stop();
      break;
    case 'Busy':
      if (E.On === 1 && !Game.Thinking)
        Game.AskedAt = performance.now();
      Game.Thinking = E.On === 1;
      document.body.style.cursor = Game.Thinking ? 'progress' : '';
      UpdateStatus();
      break;
    case 'Thinking':
      Game.ThinkingFor = E.On === 1 ? E.Limit : 0;
      ShowStop(E.On === 1);
      UpdateStatus();
      break;
    case 'Pointer':
      SetPointer(E.Kind === 'Default' ? null : E.Kind);
      break;
    case 'Cursor':
      Game.KeyCursor = 'X' in E ? { X: E.X, Y: E.Y } : null;
      Board.ShowCursor(Game.KeyCursor);
      break;
    case 'Waits':
      StartClock();
      break;
    case 'Playback':
      Game.Playing = Core._qim_playing() === 1;
      if (!Game.Playing)
        StopClock();
      Caption = true;
      break;
    case 'Save':
      Download(SavedBytes());
      break;
    case 'SaveFailed':
      Boxes.ShowError(E.Text);
      break;
    case 'NewWanted':
      NextTask().then(() => NewPuzzle());
      break;
    default:
      break;
    }
  }
  Core._qim_think_bytes_clear();
  if (Fresh) {
    FitCellSize();
    RedrawBoard(true);
  } else {
    Board.DrawChanged();
  }
  if (Caption)
    UpdateCaption();
  if (Commands || Caption)
    UpdateCommands();
  EndWaitIfStopped();
}
