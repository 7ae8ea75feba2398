import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { InfoIcon } from './info-icon';

export interface InfoTipProps {
  label: string;
  children: ReactNode;
  cite?: ReactNode;
  placement?: 'top' | 'bottom' | 'left' | 'right';
  variant?: 'info' | 'warn';
}

/** A small circled-"i" button with a note that opens on hover, focus or click. */
export function InfoTip({
  label,
  children,
  cite,
  placement = 'top',
  variant = 'info',
}: InfoTipProps) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLSpanElement>(null);
  const popId = useId();

  useEffect(() => {
    if (!open) return undefined;
    const onPointer = (e: PointerEvent) => {
      if (rootRef.current && e.target instanceof Node && !rootRef.current.contains(e.target))
        setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    document.addEventListener('pointerdown', onPointer);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('pointerdown', onPointer);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  return (
    <span
      ref={rootRef}
      className={`infotip infotip-${variant}`}
      onPointerEnter={() => setOpen(true)}
      onPointerLeave={() => setOpen(false)}
    >
      <button
        type="button"
        className="infotip-trigger"
        aria-label={label}
        aria-expanded={open}
        aria-describedby={open ? popId : undefined}
        onFocus={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onClick={() => setOpen((v) => !v)}
      >
        <InfoIcon />
      </button>
      {open ? (
        <span id={popId} role="note" className={`infotip-pop infotip-pop-${placement}`}>
          {children}
          {cite ? <span className="infotip-cite mono">{cite}</span> : null}
        </span>
      ) : null}
    </span>
  );
}
