// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Banner } from './banner';
import { useConfirm } from './confirm-dialog';
import { Field } from './field';
import { InfoTip } from './info-tip';
import { Modal } from './modal';
import { Breadcrumb } from './page-parts';
import { ProgressBar, progressOf } from './progress-bar';
import { StepNavigator } from './step-navigator';

afterEach(cleanup);

describe('Modal', () => {
  it('keeps focus on the panel when nothing inside can take it', () => {
    render(
      <Modal title="Locked" onClose={vi.fn()}>
        <button disabled>Nope</button>
      </Modal>,
    );
    // the close button is the only focusable element; disable it too for this case
    const close = screen.getByRole('button', { name: 'Close' });
    close.setAttribute('disabled', '');
    const dialog = screen.getByRole('dialog', { name: 'Locked' });
    dialog.focus();
    fireEvent.keyDown(dialog, { key: 'Tab' });
    expect(document.activeElement).toBe(dialog);
  });

  it('cycles Tab, closes on Escape and returns focus and overflow', () => {
    function Host() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button onClick={() => setOpen(true)}>Open</button>
          {open ? (
            <Modal title="Edit" onClose={() => setOpen(false)}>
              <input aria-label="Name" />
            </Modal>
          ) : null}
        </>
      );
    }
    render(<Host />);
    const opener = screen.getByRole('button', { name: 'Open' });
    opener.focus();
    fireEvent.click(opener);
    expect(document.body.style.overflow).toBe('hidden');
    const name = screen.getByRole('textbox', { name: 'Name' });
    const close = screen.getByRole('button', { name: 'Close' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(name);
    fireEvent.keyDown(name, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    const outer = vi.fn();
    document.addEventListener('keydown', outer);
    fireEvent.keyDown(name, { key: 'Escape' });
    document.removeEventListener('keydown', outer);
    expect(outer).not.toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
    expect(document.body.style.overflow).toBe('');
  });
});

describe('ProgressBar', () => {
  it('clamps the value and fills fully past the maximum', () => {
    expect(progressOf(3, 2)).toEqual({ now: 2, percent: 100 });
    expect(progressOf(-1, 4)).toEqual({ now: 0, percent: 0 });
    render(<ProgressBar value={3} max={2} label="Upload" />);
    const bar = screen.getByRole('progressbar', { name: 'Upload' });
    expect(bar.getAttribute('aria-valuenow')).toBe('2');
  });

  it('is indeterminate without a finite value', () => {
    render(<ProgressBar value={Number.NaN} label="Working" />);
    const bar = screen.getByRole('progressbar', { name: 'Working' });
    expect(bar.className).toContain('is-indeterminate');
    expect(bar.hasAttribute('aria-valuenow')).toBe(false);
  });
});

describe('StepNavigator', () => {
  const steps = [
    { id: 'a', label: 'A' },
    { id: 'b', label: 'B' },
    { id: 'c', label: 'C' },
  ];
  it('renders no buttons without onSelect', () => {
    render(<StepNavigator steps={steps} currentId="b" doneIds={['a']} />);
    expect(screen.queryAllByRole('button')).toHaveLength(0);
  });
  it('makes done and current steps jump buttons', () => {
    const onSelect = vi.fn();
    render(<StepNavigator steps={steps} currentId="b" doneIds={['a']} onSelect={onSelect} />);
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['✓A', '●B']);
    fireEvent.click(screen.getByRole('button', { name: /A/ }));
    expect(onSelect).toHaveBeenCalledWith('a');
    expect(screen.getByText('B').closest('li')?.getAttribute('aria-current')).toBe('step');
  });
});

it('Breadcrumb renders the last item as plain text even with a target', () => {
  render(
    <MemoryRouter>
      <Breadcrumb
        items={[
          { label: 'Log', to: '/log' },
          { label: 'REQ-1', to: '/requests/1' },
        ]}
      />
    </MemoryRouter>,
  );
  expect(screen.getAllByRole('link').map((l) => l.textContent)).toEqual(['Log']);
  expect(screen.getByText('REQ-1').getAttribute('aria-current')).toBe('page');
});

it('Banner uses alert for warnings and status for notices', () => {
  render(
    <>
      <Banner tone="over" title="Overdue" />
      <Banner tone="info" title="FYI" />
    </>,
  );
  expect(screen.getByRole('alert').textContent).toContain('Overdue');
  expect(screen.getByRole('status').textContent).toContain('FYI');
});

it('Field marks required fields for sight and for assistive technology', () => {
  render(
    <Field label="Email" required error="Enter an email.">
      <input />
    </Field>,
  );
  expect(screen.getByRole('textbox', { name: /^Email \(required\)/ })).toBeTruthy();
  expect(screen.getByRole('alert').textContent).toBe('Enter an email.');
});

it('InfoTip toggles on click and describes the trigger while open', () => {
  render(<InfoTip label="About">Body text</InfoTip>);
  const trigger = screen.getByRole('button', { name: 'About' });
  fireEvent.click(trigger);
  expect(screen.getByRole('note').textContent).toBe('Body text');
  expect(trigger.getAttribute('aria-describedby')).toBe(screen.getByRole('note').id);
  fireEvent.keyDown(document, { key: 'Escape' });
  expect(screen.queryByRole('note')).toBeNull();
});

describe('useConfirm', () => {
  function Host({ onAnswer }: { onAnswer: (ok: boolean) => void }) {
    const { dialog, ask } = useConfirm();
    return (
      <>
        {dialog}
        <button
          onClick={() =>
            void ask({ title: 'Delete it?', question: 'Really?', confirmLabel: 'Delete' }).then(
              onAnswer,
            )
          }
        >
          Start
        </button>
      </>
    );
  }

  it.each([
    ['Delete', true],
    ['Cancel', false],
    ['Close', false],
  ])('answers the question when %s is pressed and closes the dialog', async (button, answer) => {
    const onAnswer = vi.fn();
    render(<Host onAnswer={onAnswer} />);
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Start' }));
    const dialog = await screen.findByRole('dialog', { name: 'Delete it?' });
    expect(dialog.textContent).toContain('Really?');
    fireEvent.click(screen.getByRole('button', { name: button }));
    await waitFor(() => expect(onAnswer).toHaveBeenCalledWith(answer));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
