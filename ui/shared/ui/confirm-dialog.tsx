/** A yes-or-cancel question before a change that is recorded in the activity history. */
import { useCallback, useState, type ReactNode } from 'react';
import { Modal } from './modal';

interface ConfirmDialogProps {
  title: string;
  question: string;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  title,
  question,
  confirmLabel,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  return (
    <Modal title={title} onClose={onCancel}>
      <p>{question}</p>
      <div className="actions">
        <button type="button" className="btn" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={onConfirm}>
          {confirmLabel}
        </button>
      </div>
    </Modal>
  );
}

export interface ConfirmQuestion {
  title: string;
  question: string;
  confirmLabel: string;
}

/**
 * The app's own dialog in place of the browser's `confirm`: `ask` opens it and settles true when
 * the person confirms, false when they cancel or close it. Render `dialog` where it belongs.
 */
export function useConfirm(): { dialog: ReactNode; ask: (q: ConfirmQuestion) => Promise<boolean> } {
  const [open, setOpen] = useState<{ q: ConfirmQuestion; settle: (ok: boolean) => void } | null>(
    null,
  );
  const ask = useCallback(
    (q: ConfirmQuestion) => new Promise<boolean>((settle) => setOpen({ q, settle })),
    [],
  );
  const close = (ok: boolean) => {
    open?.settle(ok);
    setOpen(null);
  };
  const dialog = open ? (
    <ConfirmDialog
      title={open.q.title}
      question={open.q.question}
      confirmLabel={open.q.confirmLabel}
      onConfirm={() => close(true)}
      onCancel={() => close(false)}
    />
  ) : null;
  return { dialog, ask };
}
