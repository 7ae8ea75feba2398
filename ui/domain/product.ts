/** Product identity shared by the interface and the host. */
export const productName = 'Tavrimo';
export const productVersion = '0.0.0';

/** Storage keys on the workstation all begin with the product word and a dot. */
export function storageKey(name: string): string {
  return `tavrimo.${name}`;
}
