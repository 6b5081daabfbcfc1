// The board on the page: each cell drawn as the window draws it into a canvas, and over it a grid of
// cells a screen reader and the pointer find at the same squares.

import { Codes } from './core.js';

export class TBoardView {
  constructor(Core, Picture, Grid) {
    this.Core = Core;
    this.Picture = Picture;
    this.Grid = Grid;
    this.Bands = []; // the picture's canvases, each BandPixels device pixels high, top to bottom
    this.Wide = 0; // the bands' width in page pixels
    this.Width = 0;
    this.Height = 0;
    this.CellSize = 32;
    this.Colors = [0, 0, 0, 0, 0];
    this.Cells = [];
    this.Looks = [0, 1, 2, 3, 4].map(Code => {
      const L = Core._qim_cell_look(Code);
      return { Pen: L >> 8, Square: (L >> 1) & 127, Disc: (L & 1) === 1 };
    });
    this.Cursor = null; // the keyboard cursor's cell {X, Y}, or null
    this.Building = 0;
    this.Complete = false;
    this.Sprites = null;
    this.Ratio = 0;
  }

  // The grid's cells made or renamed in one task.
  static SliceCells = 600;

  // The height of each of the picture's canvases, in device pixels.
  static BandPixels = 256;

  static Css(Value) {
    return `rgb(${Value & 255},${(Value >> 8) & 255},${(Value >> 16) & 255})`;
  }

  // A new size or a new board: the canvas and the grid follow, and every cell is drawn again. A new puzzle
  // (Fresh) also gives the grid's cells their names and states again.
  Resize(Width, Height, CellSize, Fresh) {
    const Shape = Width !== this.Width || Height !== this.Height;
    this.Width = Width;
    this.Height = Height;
    this.CellSize = CellSize;
    while (this.Fit(Width * CellSize, Height * CellSize))
      continue;
    for (const Box of [this.Picture.parentElement.style, this.Grid.style]) {
      Box.width = `${Width * CellSize}px`;
      Box.height = `${Height * CellSize}px`;
    }
    // Every cell's box is the grid's one size, in the style sheet: one change resizes them all.
    this.Grid.style.setProperty('--cell', `${CellSize}px`);
    if (Fresh || Shape || !this.Complete)
      this.BuildGrid();
    this.DrawAll();
  }

  // A canvas given a new size is made anew, which for a large board costs the browser a long task in one
  // piece: the picture is a stack of bands, each a canvas of its own, which only grow, to the largest
  // board yet (Wide by High page pixels at least); the board's box shows the board's part of them. Each
  // call makes at most one band anew, at once, and returns whether it did, so that a caller can let a
  // task end between the bands.
  Fit(Wide, High) {
    const Ratio = window.devicePixelRatio || 1;
    if (Ratio !== this.Ratio) {
      for (const Band of this.Bands)
        Band.Canvas.remove();
      this.Bands = [];
      this.Wide = 0;
      this.Ratio = Ratio;
    }
    this.Wide = Math.max(this.Wide, Wide);
    const PixelsWide = Math.round(this.Wide * Ratio);
    const Count = Math.ceil(High * Ratio / TBoardView.BandPixels);
    for (let I = 0; I < Count; ++I) {
      if (!this.Bands[I]) {
        const Canvas = document.createElement('canvas');
        Canvas.style.top = `${I * TBoardView.BandPixels / Ratio}px`;
        this.Picture.append(Canvas);
        this.Bands.push({ Canvas, Context: Canvas.getContext('2d', { alpha: false }) });
      }
      const Band = this.Bands[I];
      if (Band.Canvas.width >= PixelsWide && Band.Canvas.height === TBoardView.BandPixels)
        continue;
      Band.Canvas.width = PixelsWide;
      Band.Canvas.height = TBoardView.BandPixels;
      Band.Canvas.style.width = `${PixelsWide / Ratio}px`;
      Band.Canvas.style.height = `${TBoardView.BandPixels / Ratio}px`;
      Band.Context.fillStyle = TBoardView.Css(this.Colors[1]);
      Band.Context.fillRect(0, 0, 1, 1);
      return true;
    }
    return false;
  }

  // Draw(Context) for each band that the board's rows from Top to Bottom (page pixels) cross, with the
  // band's context placed so that the board's own coordinates draw there; a canvas leaves out what falls
  // outside it.
  Across(Top, Bottom, Draw) {
    const High = TBoardView.BandPixels / this.Ratio;
    for (let I = Math.max(0, Math.floor(Top / High)); I < this.Bands.length && I * High < Bottom; ++I) {
      const C = this.Bands[I].Context;
      C.setTransform(this.Ratio, 0, 0, this.Ratio, 0, -I * TBoardView.BandPixels);
      Draw(C);
    }
  }

  // The grid's rows are made or brought up to date a slice at a time, each slice in a task of its own, so
  // that a large board never holds the page's thread for long; the picture is drawn at once. The rows
  // and cells there are already are kept and renamed, which costs the browser far less than new ones.
  // The grid is aria-busy until the last slice is done.
  BuildGrid() {
    const Build = ++this.Building;
    const Width = this.Width;
    const Height = this.Height;
    const Core = this.Core;
    this.Complete = false;
    this.Grid.setAttribute('aria-busy', 'true');
    this.Grid.setAttribute('aria-rowcount', String(Height));
    this.Grid.setAttribute('aria-colcount', String(Width));
    this.Cells = new Array(Width * Height).fill(null);
    const Set = (Element, Name, Value) => {
      if (Element.getAttribute(Name) !== Value)
        Element.setAttribute(Name, Value);
    };
    const RowsPerSlice = Math.max(1, Math.floor(TBoardView.SliceCells / Math.max(1, Width)));
    const Slice = First => {
      if (Build !== this.Building)
        return;
      const Last = Math.min(Height, First + RowsPerSlice - 1);
      const Made = [];
      for (let Y = First; Y <= Last; ++Y) {
        let Row = this.Grid.children[Y - 1];
        if (!Row) {
          Row = document.createElement('div');
          Row.setAttribute('role', 'row');
          Made.push(Row);
        }
        const Kept = [...Row.children];
        for (let X = 1; X <= Width; ++X) {
          let Cell = Kept[X - 1];
          if (!Cell) {
            Cell = document.createElement('div');
            Cell.setAttribute('role', 'gridcell');
            Row.append(Cell);
          }
          Set(Cell, 'id', `c${X}_${Y}`);
          Set(Cell, 'aria-label', Core.UTF8ToString(Core._qim_cell_text(X, Y)));
          Set(Cell, 'aria-description', Core.UTF8ToString(Core._qim_cell_state_text(X, Y)));
          this.Cells[(Y - 1) * Width + (X - 1)] = Cell;
        }
        for (let X = Kept.length; X > Width; --X)
          Kept[X - 1].remove();
      }
      if (Made.length)
        this.Grid.append(...Made);
      if (Last < Height) {
        setTimeout(() => Slice(Last + 1), 0);
        return;
      }
      while (this.Grid.children.length > Height)
        this.Grid.lastElementChild.remove();
      this.Complete = true;
      this.Grid.setAttribute('aria-busy', 'false');
      this.Grid.dispatchEvent(new Event('gridready'));
    };
    // A board of one slice has its grid at once; a larger one's first slice waits for the picture's task
    // to end.
    if (Height <= RowsPerSlice)
      Slice(1);
    else
      setTimeout(() => Slice(1), 0);
  }

  SetColors(Colors) {
    if (Colors.every((Colour, I) => Colour === this.Colors[I]))
      return;
    this.Colors = Colors.slice();
    this.Sprites = null;
  }

  // Each look's cell drawn once into a picture of its own, which the cells of that look are then filled
  // with: the same pixels as drawing each cell there, since a cell starts at a whole device pixel, and far
  // less for the browser to draw than thousands of squares and discs. Null where a cell is not a whole
  // number of device pixels across; the cells are then drawn one by one.
  CellSprites() {
    const Ratio = window.devicePixelRatio || 1;
    const S = this.CellSize;
    const Key = `${S}@${Ratio}`;
    if (this.Sprites && this.Sprites.Key === Key)
      return this.Sprites.List;
    const Across = S * Ratio;
    // An image bitmap, which the browser need not read anew from a canvas at every use.
    const Offscreen = typeof OffscreenCanvas === 'function';
    const List = Number.isInteger(Across) ? this.Looks.map(Look => {
      const Sprite = Offscreen ? new OffscreenCanvas(Across, Across) : document.createElement('canvas');
      Sprite.width = Across;
      Sprite.height = Across;
      const C = Sprite.getContext('2d', { alpha: false });
      C.setTransform(Ratio, 0, 0, Ratio, 0, 0);
      this.PaintCell(C, Look, 0, 0);
      return Offscreen ? Sprite.transferToImageBitmap() : Sprite;
    }) : null;
    this.Sprites = { Key, List };
    return List;
  }

  // The whole board: the background at once, then each look's cells as one path of runs of cells along
  // the rows, filled with the look's picture repeated from the board's corner, which puts a whole copy in
  // every cell: a handful of fills however large the board, where one copy per cell would take the page's
  // thread for tens of milliseconds on a large board.
  DrawAll() {
    const S = this.CellSize;
    const Bottom = this.Height * S;
    this.Across(0, Bottom, C => {
      C.fillStyle = TBoardView.Css(this.Colors[1]);
      C.fillRect(0, 0, this.Width * S, Bottom);
    });
    // A small board is drawn cell by cell at once, sooner than the looks' pictures are made.
    const Sprites = this.Width * this.Height > TBoardView.SliceCells ? this.CellSprites() : null;
    const Core = this.Core;
    const Runs = Sprites ? this.Looks.map(() => new Path2D()) : null;
    for (let Y = 1; Y <= this.Height; ++Y)
      for (let X = 1; X <= this.Width;) {
        const Code = Core._qim_cell(X, Y);
        let End = X;
        while (End < this.Width && Core._qim_cell(End + 1, Y) === Code)
          ++End;
        const Look = this.Looks[Code];
        // The outside is the background itself, drawn once beneath every band.
        const Background = Codes.Color.BackGround;
        if (Look && !(Look.Pen === Background && Look.Square === Background && !Look.Disc)) {
          if (Runs)
            Runs[Code].rect((X - 1) * S, (Y - 1) * S, (End - X + 1) * S, S);
          else
            this.Across((Y - 1) * S, Y * S, C => {
              for (let At = X; At <= End; ++At)
                this.PaintCell(C, Look, (At - 1) * S, (Y - 1) * S);
            });
        }
        X = End + 1;
      }
    if (Runs) {
      this.Across(0, Bottom, C => {
        C.imageSmoothingEnabled = false;
        Runs.forEach((Run, Code) => {
          const Pattern = C.createPattern(Sprites[Code], 'repeat');
          Pattern.setTransform(new DOMMatrix([1 / this.Ratio, 0, 0, 1 / this.Ratio, 0, 0]));
          C.fillStyle = Pattern;
          C.fill(Run);
        });
      });
    }
    if (this.Cursor)
      this.DrawCursor();
  }

  // A cell of the look with its top left corner at L, T, as the window draws it: the square with its
  // outline, and for a chip the disc, or below the smallest disc a flat square of the chip's colour.
  PaintCell(C, Look, L, T) {
    const S = this.CellSize;
    const Colour = Index => (Index === 0 ? '#000' : TBoardView.Css(this.Colors[Index]));
    C.fillStyle = Colour(Look.Pen);
    C.fillRect(L, T, S, S);
    if (S > 2) {
      C.fillStyle = Colour(Look.Square);
      C.fillRect(L + 1, T + 1, S - 2, S - 2);
    }
    if (!Look.Disc)
      return;
    const Core = this.Core;
    const Across = Core._qim_disc_across(S);
    if (Across < Core._qim_smallest_disc()) {
      let F = [L + 2, T + 2, S - 3, S - 3];
      if (F[2] <= 0 || F[3] <= 0)
        F = [L + 1, T + 1, S - 2, S - 2];
      if (F[2] <= 0 || F[3] <= 0)
        F = [L, T, S, S];
      C.fillStyle = Colour(3);
      C.fillRect(...F);
      return;
    }
    const Inset = Core._qim_disc_inset(S);
    // The window's ellipse fills the box of Across - 1 pixels from its corner, the outline on its edge.
    const R = (Across - 1) / 2;
    C.beginPath();
    C.ellipse(L + Inset + R + 0.5, T + Inset + R + 0.5, R, R, 0, 0, 2 * Math.PI);
    C.fillStyle = Colour(3);
    C.fill();
    C.lineWidth = 1;
    C.strokeStyle = '#000';
    C.stroke();
  }

  // One cell by its code, and its state for a screen reader.
  DrawCell(X, Y) {
    if (X < 1 || Y < 1 || X > this.Width || Y > this.Height)
      return;
    const Core = this.Core;
    const Code = Core._qim_cell(X, Y);
    const Look = this.Looks[Code];
    if (!Look)
      return;
    const S = this.CellSize;
    this.Across((Y - 1) * S, Y * S, C => this.PaintCell(C, Look, (X - 1) * S, (Y - 1) * S));
    const Cell = this.Cells[(Y - 1) * this.Width + (X - 1)];
    if (Cell) {
      const State = Core.UTF8ToString(Core._qim_cell_state_text(X, Y));
      if (Cell.getAttribute('aria-description') !== State)
        Cell.setAttribute('aria-description', State);
    }
  }

  // The cells the core reported changed since the last time, drawn again.
  DrawChanged() {
    const Core = this.Core;
    const Count = Core._qim_changed_count();
    if (Count > 0) {
      const Start = Core._qim_changed_cells() >> 2;
      const Cells = Core.HEAP32.subarray(Start, Start + Count);
      for (const Packed of Cells)
        this.DrawCell(Packed >> 8, Packed & 255);
    }
    Core._qim_changed_clear();
    if (this.Cursor)
      this.DrawCursor();
  }

  // The keyboard cursor: a frame two pixels wide of black and white dashes four pixels long, over the cell.
  ShowCursor(Cell) {
    const Old = this.Cursor;
    this.Cursor = Cell;
    if (Old)
      this.DrawCell(Old.X, Old.Y);
    if (Cell) {
      this.DrawCursor();
      this.Grid.setAttribute('aria-activedescendant', `c${Cell.X}_${Cell.Y}`);
    } else {
      this.Grid.removeAttribute('aria-activedescendant');
    }
  }

  DrawCursor() {
    const { X, Y } = this.Cursor;
    if (X > this.Width || Y > this.Height)
      return;
    const S = this.CellSize;
    const L = (X - 1) * S;
    const T = (Y - 1) * S;
    const W = Math.min(2, S);
    const Dash = 4;
    this.Across(T, T + S, C => this.DrawCursorIn(C, L, T, S, W, Dash));
  }

  DrawCursorIn(C, L, T, S, W, Dash) {
    const Edge = (Left, Top, Length, Across) => {
      for (let At = 0; At < Length; At += Dash) {
        const Run = Math.min(Dash, Length - At);
        C.fillStyle = (At / Dash) % 2 === 0 ? '#000' : '#fff';
        if (Across)
          C.fillRect(Left + At, Top, Run, W);
        else
          C.fillRect(Left, Top + At, W, Run);
      }
    };
    Edge(L, T, S, true);
    Edge(L, T + S - W, S, true);
    Edge(L, T + W, S - 2 * W, false);
    Edge(L + S - W, T + W, S - 2 * W, false);
  }

  // The cell under a pointer position, as the window finds it; null off the playable area.
  CellAt(ClientX, ClientY) {
    const Box = this.Grid.getBoundingClientRect();
    const X = Math.floor((ClientX - Box.left) / this.CellSize) + 1;
    const Y = Math.floor((ClientY - Box.top) / this.CellSize) + 1;
    if (X < 1 || Y < 1 || X > this.Width || Y > this.Height)
      return null;
    return { X, Y };
  }
}
