/**
 * Opens the black-out editor that fits a file: the box editors for PDFs,
 * pictures, e-mail and Office text, or the external path for anything else.
 */
import type { ExemptionOption } from './redaction-editor';
import { RedactionEditor } from './redaction-editor';
import { ExternalRedactionDialog } from './external-redaction-dialog';

export type BlackOutEditor = 'pdf' | 'image' | 'email' | 'office' | 'external';

export interface OpenBlackOut {
  editor: BlackOutEditor;
  fileNodeId: string;
  fileName: string;
  contentType: string;
}

export function BlackOutDialog({
  open,
  exemptionOptions,
  onClose,
  onSaved,
}: {
  open: OpenBlackOut;
  exemptionOptions: readonly ExemptionOption[];
  onClose: () => void;
  onSaved: () => void;
}) {
  if (open.editor === 'external') {
    return (
      <ExternalRedactionDialog
        fileNodeId={open.fileNodeId}
        fileName={open.fileName}
        contentType={open.contentType}
        onClose={onClose}
        onSaved={onSaved}
      />
    );
  }
  return (
    <RedactionEditor
      kind={open.editor}
      fileNodeId={open.fileNodeId}
      fileName={open.fileName}
      exemptionOptions={exemptionOptions}
      onClose={onClose}
      onSaved={onSaved}
    />
  );
}
