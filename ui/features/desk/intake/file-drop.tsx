/** A file picker that also takes a file dropped on it; one file at a time. */
import { useId, useState, type DragEvent } from 'react';
import { IMPORT_ACCEPT } from './dropped-file';

interface FileDropProps {
  label: string;
  disabled: boolean;
  onFile: (file: File) => void;
}

export function FileDrop({ label, disabled, onFile }: FileDropProps) {
  const [over, setOver] = useState(false);
  const inputId = useId();

  const onDrop = (e: DragEvent<HTMLDivElement>) => {
    e.preventDefault();
    setOver(false);
    const file = e.dataTransfer.files[0];
    if (file && !disabled) onFile(file);
  };

  return (
    <div
      className={over ? 'file-drop file-drop-over' : 'file-drop'}
      onDragOver={(e) => {
        e.preventDefault();
        if (!disabled) setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={onDrop}
    >
      <label htmlFor={inputId} className="file-drop-label">
        {label}
      </label>
      <input
        id={inputId}
        type="file"
        accept={IMPORT_ACCEPT}
        disabled={disabled}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = '';
          if (file) onFile(file);
        }}
      />
    </div>
  );
}
