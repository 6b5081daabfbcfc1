// The page's boxes: questions, messages, the difficulty and colour choices and the help, each an in-page
// dialog that resolves to the button chosen.

const Box = document.getElementById('box');
let Open = null;

// Shows one box at a time; Escape or closing counts as the last button, as a desktop box's Cancel.
function Show(Title, Fill, Buttons, Role = 'dialog', Default = 0) {
  return new Promise(Resolve => {
    const Before = document.activeElement;
    Box.replaceChildren();
    Box.setAttribute('role', Role);
    const Heading = document.createElement('h2');
    Heading.id = 'boxtitle';
    Heading.textContent = Title;
    Box.setAttribute('aria-labelledby', 'boxtitle');
    Box.append(Heading);
    const Body = document.createElement('div');
    Fill(Body);
    Box.append(Body);
    const Row = document.createElement('div');
    Row.className = 'buttons';
    const Finish = Answer => {
      Box.onclose = null;
      Box.close();
      Open = null;
      if (Before && Before.isConnected)
        Before.focus();
      Resolve(Answer);
    };
    for (const Name of Buttons) {
      const Button = document.createElement('button');
      Button.type = 'button';
      Button.textContent = Name;
      Button.addEventListener('click', () => Finish(Name));
      Row.append(Button);
    }
    Box.append(Row);
    // A dialog's close event comes a task after it closes: one left by the box before may arrive while
    // this one is already open, and must not close it.
    Box.onclose = () => {
      if (!Box.open)
        Finish(Buttons[Buttons.length - 1]);
    };
    Open = Box;
    Box.showModal();
    const First = Body.querySelector('input') || Row.children[Default];
    First.focus();
  });
}

function Message(Body, Text) {
  const P = document.createElement('p');
  P.className = 'text';
  P.id = 'boxtext';
  P.textContent = Text;
  Box.setAttribute('aria-describedby', 'boxtext');
  Body.append(P);
}

export function BoxOpen() {
  return Open !== null;
}

export async function AskYesNo(Text) {
  return (await Show('Confirm', B => Message(B, Text), ['Yes', 'No'], 'alertdialog')) === 'Yes';
}

export async function AskOkCancel(Text) {
  return (await Show('Confirm', B => Message(B, Text), ['OK', 'Cancel'], 'alertdialog')) === 'OK';
}

export async function ShowError(Text) {
  await Show('Error', B => Message(B, Text), ['OK'], 'alertdialog');
}

// An information box with the take-back button first, and the default, and OK, which Escape chooses.
export async function AskTakeBack(Text, TakeBackCaption) {
  return (await Show('QIM', B => Message(B, Text), [TakeBackCaption, 'OK'], 'alertdialog')) === TakeBackCaption;
}

export async function ShowInformation(Text, Title = 'QIM') {
  await Show(Title, B => Message(B, Text), ['OK'], 'alertdialog');
}

// The difficulty: a slider from Minimum to Maximum with its label; the position is kept on Cancel too.
export async function AskDifficulty(Title, Position, Minimum, Maximum, LabelFor) {
  let Slider = null;
  const Button = await Show(Title, Body => {
    const Label = document.createElement('div');
    Label.className = 'label';
    Slider = document.createElement('input');
    Slider.type = 'range';
    Slider.min = String(Minimum);
    Slider.max = String(Math.max(Minimum, Maximum));
    Slider.step = '1';
    Slider.value = String(Math.min(Math.max(Position, Minimum), Math.max(Minimum, Maximum)));
    Slider.setAttribute('aria-label', 'Difficulty');
    Slider.setAttribute('aria-description', 'The number of 3 by 3 blocks a new board is grown from; a higher number makes a larger board with a longer solution');
    const Update = () => { Label.textContent = LabelFor(Number(Slider.value)); };
    Slider.addEventListener('input', Update);
    Slider.addEventListener('keydown', E => {
      if (E.key === 'Enter') {
        E.preventDefault();
        Box.querySelector('.buttons button').click();
      }
    });
    Update();
    const Wrap = document.createElement('div');
    Wrap.className = 'text';
    Wrap.append(Slider);
    Body.append(Label, Wrap);
  }, ['Ok', 'Cancel']);
  return { Position: Number(Slider.value), Accepted: Button === 'Ok' };
}

// A colour as "#rrggbb", or null when cancelled.
export async function ChooseColor(Current) {
  let Input = null;
  const Button = await Show('Select Color', Body => {
    Input = document.createElement('input');
    Input.type = 'color';
    Input.value = Current;
    Input.setAttribute('aria-label', 'Colour');
    const Wrap = document.createElement('div');
    Wrap.className = 'text';
    Wrap.append(Input);
    Body.append(Wrap);
  }, ['OK', 'Cancel']);
  return Button === 'OK' ? Input.value : null;
}

// Add(Document) adds the page's own part to the help text once it is loaded.
export async function ShowHelp(Url, Add = () => {}) {
  await Show('QIM for Windows95 Help', Body => {
    const Frame = document.createElement('iframe');
    Frame.src = Url;
    Frame.title = 'Help';
    Frame.addEventListener('load', () => {
      if (Frame.contentDocument)
        Add(Frame.contentDocument);
    });
    Body.append(Frame);
  }, ['OK']);
}
